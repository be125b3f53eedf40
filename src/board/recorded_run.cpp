#include "board/recorded_run.h"

#include "board/backup_pruning.h"
#include "board/run_history.h"
#include "controlfiles/installed_version.h"
#include "host/console.h"
#include "host/file_system.h"
#include "host/host_path.h"

namespace {

// Any of the board's own files means a board is there, whatever state its message file is in.
bool HoldsBoard(const std::string& dest_dir) {
  for (std::string_view name : {"kelvane.msg", "kelvane.ctl", "users.dat"})
    if (fs_layer::Exists(fs_layer::ResolvePath(host::Join(dest_dir, name)))) return true;
  return false;
}

}  // namespace

RecordedRun::RecordedRun(InstallState& state, BackupOptions options) : state_(state), options_(options) {}

RunOutcome RecordedRun::Run(RunView& view, UpgradeList upgrade_list) {
  session_end_hold_ = HoldOffSessionEnd();
  const std::string dest_dir = state_.DestDir.str();
  from_ = state_.Upgrade ? state_.PrevVersion.str() : std::string();
  NoteInterruptedRun(dest_dir);
  AppendHistory(dest_dir, {HistoryTimestamp(), state_.Upgrade ? "upgrade" : "new", from_, std::string(),
                           state_.SourceDir.str(), "started", 0, 0, 0});
  const bool board = state_.Upgrade || HoldsBoard(dest_dir);
  if (board && options_.keep) {
    const InstalledVersion installed = ReadInstalledVersion(dest_dir);
    backup_ = std::make_unique<BackupWriter>();
    if (!backup_->Start(dest_dir, state_.Upgrade ? BackupKind::kUpgrade : BackupKind::kNewInstallation,
                        state_.Upgrade ? from_ : (installed.readable ? installed.version : std::string()),
                        state_.SourceDir.str(), HistoryTimestamp())) {
      const std::string text = "Cannot keep the installed files before the " +
                               std::string(state_.Upgrade ? "upgrade" : "new installation") + ": " + backup_->Error() + ".";
      backup_.reset();
      view.AddLogLine(text);
      view.ShowMessage(text);
      return RunOutcome::kFailed;
    }
    started_backup_ = true;
    view.AddLogLine("Replaced files are kept in " + backup_->Directory());
  } else {
    SupersedeBackups(dest_dir);
  }
  return RunInstallation(state_, view, upgrade_list, this);
}

bool RecordedRun::Keep(const std::string& path, std::string& error) {
  if (!backup_ || backup_->KeepBeforeChange(path)) return true;
  error = backup_->Error();
  return false;
}

bool RecordedRun::BeforePlacement(const std::string&, const std::string& placed_path, std::string& error) {
  if (!Keep(placed_path, error)) return false;
  ++files_placed_;
  return true;
}

bool RecordedRun::BeforeRewrite(const std::string& path, std::string& error) { return Keep(path, error); }

void RecordedRun::Rewritten(const std::string&, std::size_t count) {
  instructions_applied_ += static_cast<int>(count);
}

void RecordedRun::Finish(bool completed, RunView& view) {
  finished_ = true;
  completed_ = completed;
  const std::string dest_dir = state_.DestDir.str();
  const InstalledVersion installed = ReadInstalledVersion(dest_dir);
  if (backup_) {
    // A new installation copies the chosen language's message file over the one it placed and
    // writes the settings into the control file it placed.
    if (!state_.Upgrade) {
      backup_->NoteChanged(host::Join(dest_dir, "kelvane.msg"));
      backup_->NoteChanged(host::Join(dest_dir, "kelvane.ctl"));
    }
    backup_->Finish(completed, installed.version);
    if (completed) RemoveOlderBackups(dest_dir, options_.keep_backups);
  }
  if (!completed && started_backup_) {
    view.AddLogLine("The installation can be restored as it was before this " +
                    std::string(state_.Upgrade ? "upgrade" : "new installation") + " with: " + RollbackCommand(dest_dir));
  }
  HistoryEntry entry{HistoryTimestamp(), state_.Upgrade ? "upgrade" : "new", from_,
                     installed.readable ? installed.version : std::string(), state_.SourceDir.str(),
                     completed ? (state_.Warnings > 0 ? "warnings" : "completed") : "failed", files_placed_,
                     instructions_applied_, state_.Warnings};
  if (!AppendHistory(dest_dir, entry)) view.AddLogLine("The run could not be added to the history in " + dest_dir + ".");
  session_end_hold_.reset();
}

RollbackResult RollBackAndRecord(const std::string& dest_dir, const std::function<void(std::string_view)>& log_line) {
  const auto session_end_hold = HoldOffSessionEnd();
  NoteInterruptedRun(dest_dir);
  const RollbackResult result = RollBackLastRun(dest_dir, log_line, [&dest_dir](const RollbackResult& started) {
    AppendHistory(dest_dir, {HistoryTimestamp(), "rollback", started.from, std::string(), started.source, "started", 0, 0, 0});
  });
  if (result.outcome == RollbackOutcome::kNothing) return result;
  const int kept_aside = static_cast<int>(result.kept_aside.size());
  const HistoryEntry entry{HistoryTimestamp(), "rollback", result.from, result.to, result.source,
                           result.outcome == RollbackOutcome::kRestored ? (kept_aside > 0 ? "warnings" : "completed")
                                                                        : "failed",
                           result.files, 0, kept_aside};
  if (!AppendHistory(dest_dir, entry) && log_line) log_line("The rollback could not be added to the history in " + dest_dir + ".");
  return result;
}

std::string RollbackCommand(const std::string& dest_dir) {
  return "setup --unattended --rollback --to " + host::ShellWord(dest_dir);
}

void RollBackFailedUpgrade(const std::string& dest_dir, RunView& view) {
  const RollbackResult result = RollBackAndRecord(dest_dir, [&view](std::string_view line) { view.AddLogLine(line); });
  if (result.outcome == RollbackOutcome::kNothing) {
    view.AddLogLine(result.refusal);
    view.ShowMessage(result.refusal);
  } else if (result.outcome == RollbackOutcome::kFailed) {
    view.ShowMessage(result.failure + "\nThe rollback did not complete; run " + RollbackCommand(dest_dir) + " to go on.");
  } else if (!result.kept_aside.empty()) {
    view.AddLogLine(KeptAsideText(result));
    view.ShowMessage(KeptAsideText(result));
  }
}
