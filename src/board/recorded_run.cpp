#include "board/recorded_run.h"

#include "controlfiles/installed_version.h"
#include "board/run_history.h"

RecordedRun::RecordedRun(InstallState& state, BackupOptions options) : state_(state), options_(options) {}

RunOutcome RecordedRun::Run(RunView& view, UpgradeList upgrade_list) {
  from_ = state_.Upgrade ? state_.PrevVersion.str() : std::string();
  if (state_.Upgrade && options_.keep) {
    backup_ = std::make_unique<UpgradeBackup>();
    if (!backup_->Start(state_.DestDir.str(), from_, state_.SourceDir.str(), HistoryTimestamp())) {
      const std::string text = "Cannot keep the installed files before the upgrade: " + backup_->Error() + ".";
      backup_.reset();
      view.AddLogLine(text);
      view.ShowMessage(text);
      return RunOutcome::kFailed;
    }
    started_backup_ = true;
    view.AddLogLine("Replaced files are kept in " + backup_->Directory());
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
  if (backup_) backup_->Finish(completed, installed.version);
  if (completed && state_.Upgrade && options_.keep) RemoveOlderBackups(dest_dir, options_.keep_backups);
  if (!completed && started_backup_) {
    view.AddLogLine("The installation can be restored as it was before this upgrade with: " + RollbackCommand(dest_dir));
  }
  HistoryEntry entry{HistoryTimestamp(), state_.Upgrade ? "upgrade" : "new", from_,
                     installed.readable ? installed.version : std::string(), state_.SourceDir.str(),
                     completed ? (state_.Warnings > 0 ? "warnings" : "completed") : "failed", files_placed_,
                     instructions_applied_, state_.Warnings};
  if (!AppendHistory(dest_dir, entry)) view.AddLogLine("The run could not be added to the history in " + dest_dir + ".");
}

RollbackResult RollBackAndRecord(const std::string& dest_dir, const std::function<void(std::string_view)>& log_line) {
  const RollbackResult result = RollBackLastUpgrade(dest_dir, log_line);
  if (result.outcome == RollbackOutcome::kNothing) return result;
  const HistoryEntry entry{HistoryTimestamp(), "rollback", result.from, result.to, result.source,
                           result.outcome == RollbackOutcome::kRestored ? "completed" : "failed", result.files, 0, 0};
  if (!AppendHistory(dest_dir, entry) && log_line) log_line("The rollback could not be added to the history in " + dest_dir + ".");
  return result;
}

std::string RollbackCommand(const std::string& dest_dir) {
  std::string quoted = "'";
  for (char c : dest_dir) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  const bool plain = dest_dir.find_first_not_of(
                         "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._-+,:@") == std::string::npos;
  return "setup --unattended --rollback --to " + (plain ? dest_dir : quoted + "'");
}
