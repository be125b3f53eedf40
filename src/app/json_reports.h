#pragma once
// The reports of --check, --history and the dry runs as one JSON document each, for the programs
// that drive boards. Keys are lower case and stable ("For scripts" in docs/user-guide.md lists
// them); a text that is not UTF-8 has its stray bytes replaced by U+FFFD.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/dry_run.h"
#include "board/backup_usage.h"
#include "run/rollback.h"
#include "board/run_history.h"
#include "controlfiles/check_finding.h"

/// One upgrade path --check looked at: the earlier release's distribution and what its findings count.
struct CheckPath {
  std::string previous;
  FindingCounts counts;
};

/// --check: the directory, every finding (file, line or null, severity, text, and the earlier
/// release's distribution whose path it is about, Origins' entry, or null), the summary lines,
/// every path with its counts, and the counts of errors and warnings.
std::string CheckJson(std::string_view directory, const CheckFindings& findings, const std::vector<std::string>& origins,
                      const std::vector<std::string>& summary, const std::vector<CheckPath>& paths);

/// --history: every run (kind, from, to, started, ended, outcome, distribution, files,
/// instructions, warnings) and every backup (path, its run, size, whether it is the way back
/// across a release); Entries is nullopt when the destination has no history.
std::string HistoryJson(std::string_view dest_dir, const std::optional<std::vector<HistoryEntry>>& entries,
                        const std::vector<BackupSpace>& backups);

/// True for a backup whose rollback takes the board back to another release.
bool CrossesRelease(const BackupManifest& manifest);

/// A dry run of an upgrade or a new installation: the operation, its outcome, the releases, every
/// file with its action, the room, the messages, and how many files it would change. Refusal holds
/// the messages the checks showed; the last is the refusal of a check that refused (then nothing
/// else is known).
std::string DryRunJson(bool upgrade, const DryRunResult& result, const std::vector<std::string>& refusal);

/// --rollback --dry-run: the backup, the releases, every file with its action, the outcome.
std::string RollbackPreviewJson(std::string_view dest_dir, const RollbackResult& result);
