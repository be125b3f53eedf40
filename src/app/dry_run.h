#pragma once
// The preview of a run: every check of the Go sequence on the real directories, then the real
// run on scratch copies in the system's temporary directory (the destination's own files, links
// to the distribution's archives), which are removed afterwards. Nothing of the destination or
// the distribution directory changes.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/file_action.h"
#include "progress/run_sequence.h"
#include "progress/upgrade_list.h"
#include "run/go_sequence.h"

enum class DryRunOutcome {
  kWouldComplete,  ///< the run would complete
  kRefused,        ///< a check refused, with its message
  kWouldFail,      ///< the run would end with an error (its messages are in the report)
  kInterrupted,    ///< a watched signal stopped the preview; its scratch copy is removed, no report
};

/// One file of the destination and what the run would do to it.
struct PreviewedFile {
  std::string path;  ///< the host path in the destination, UTF-8
  RunFileOutcome outcome = RunFileOutcome::kPlacedNew;
};

struct DryRunResult {
  DryRunOutcome outcome = DryRunOutcome::kRefused;
  /// What the run would do, UTF-8: the releases, the files placed and passed over, the diffs of
  /// the control files the script changes (or the new installation's control file), the
  /// instructions not applied, and the messages the run would show.
  std::string report;
  /// The messages the run would show and go on after: the real run would exit with warnings.
  int warnings = 0;
  /// The signal that stopped the preview (kInterrupted).
  int signal_number = 0;
  /// What the report says, for a program to read; filled once the checks passed.
  std::string destination, distribution;             ///< host paths
  std::string installed_release;                     ///< an upgrade's, UTF-8
  std::optional<std::string> distribution_release;   ///< UTF-8; nullopt when it cannot be read
  RoomCheck room;
  std::vector<PreviewedFile> files;  ///< in the order the run comes to them
  std::vector<std::string> messages;  ///< the messages the run would show
};

/// The report names the room the check found needed and the free space it compared. Settings
/// are used on a new installation only. ShowMessage gets a refusal of the checks, and
/// AskQuestion the question the Go sequence asks (a new installation over an existing one), as the
/// real run gets them.
DryRunResult RunDryRun(const SetupChoices& choices, const SettingsChoices& settings, UpgradeList upgrade_list,
                       const std::function<void(std::string_view)>& show_message,
                       const std::function<bool(std::string_view)>& ask_question);
