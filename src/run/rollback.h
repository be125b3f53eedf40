#pragma once
// Taking back the last run that made a backup (an upgrade, or a new installation over a board),
// so the installation is as it was before it, without discarding what the sysop changed since.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class RollbackOutcome {
  kRestored,  ///< the installation is as it was before the run; the backup is gone
  kNothing,   ///< no backup that fits the installation, or its files are in use; nothing was changed
  kFailed,    ///< a file could not be restored or kept aside, or the backup lacks files; a rerun goes on
};

struct RollbackResult {
  RollbackOutcome outcome = RollbackOutcome::kNothing;
  std::string from;  ///< the release the installation had before the rollback
  std::string to;    ///< the release it has after it (also after a failure)
  std::string source;
  int files = 0;  ///< files restored or removed
  std::string refusal;  ///< kNothing: why
  bool files_in_use = false;  ///< kNothing: the refusal is that other programs hold files it restores
  std::string failure;  ///< kFailed: what failed (also logged)
  std::string kept_aside_directory;  ///< where kept-aside files went
  std::vector<std::string> kept_aside;  ///< the paths in the destination that were kept aside
  std::vector<std::string> kept_aside_reasons;  ///< RollbackPreview: why each of Kept_aside is kept aside
  std::vector<std::string> restored, removed;   ///< RollbackPreview: the paths it would restore and remove
  std::string backup;                           ///< RollbackPreview: the backup directory it would use
  int signal = 0;  ///< kFailed: the watched signal that stopped it between two files, else 0
};

/// Restores DestDir as it was before the run whose backup is the newest (see PlanRollback for
/// when there is none). First it records in the manifest that a rollback started; a first
/// rollback that finds kept files missing from the backup changes nothing and fails, naming them.
/// Files the sysop changed since the run, and whatever lies in a directory the run made that the
/// run did not place, are moved into "SETUPBAK/KEPT/<date>/" under their relative names; then
/// every added file is removed, every kept file renamed back ("kelvane.msg" last), the record of
/// the installation's languages put back, directories the run made removed when empty, and the
/// backup directory removed. Safe to interrupt and to run again. Every step and failure is a line
/// through LogLine; a refusal (kNothing) is not, its text is the result's. Started, when given, is
/// told just before the first change. Files it would change that another program holds refuse
/// it (kNothing, FilesInUseRefusal's text) before that.
RollbackResult RollBackLastRun(const std::string& dest_dir, const std::function<void(std::string_view)>& log_line,
                               const std::function<void(const RollbackResult&)>& started = {});

/// What RollBackLastRun would do, as the lines of a report; touches nothing. Result is what the
/// rollback would give (files: those it would restore or remove).
std::string RollbackPreview(const std::string& dest_dir, RollbackResult& result);

/// The message that names what a rollback kept aside.
std::string KeptAsideText(const RollbackResult& result);

/// What a rollback ended with, for a message box: its refusal, its failure, or its last log line
/// (Completed) followed by what it kept aside.
std::string RollbackSummary(const RollbackResult& result, const std::string& completed);
