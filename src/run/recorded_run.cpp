#include "run/recorded_run.h"

#include <algorithm>

#include "board/backup_pruning.h"
#include "board/board_identity.h"
#include "board/installed_tree.h"
#include "board/own_names.h"
#include "board/run_history.h"
#include "controlfiles/installed_version.h"
#include "host/console.h"
#include "host/file_system.h"
#include "host/host_path.h"
#include "installation/distribution_archives.h"

namespace {

// A new installation may replace a sysop's files wherever they are, also in a folder that holds no
// board: anything there but the program's own files is kept.
bool HoldsFiles(const std::string& dest_dir) {
  for (const host::DirEntry& entry : host::ListMatching(host::Join(dest_dir, "*"), host::ListDirectories::kInclude))
    if (!IsProgramOwnName(entry.name)) return true;
  return false;
}

// The update script is placed for the upgrade's own use and removed once it has run.
bool IsUpdateScript(const std::string& path) {
  return FoldedName(path.substr(path.find_last_of(host::kDelimiters) + 1)) == kUpdateScriptName;
}

// A backup whose run replaced nothing, made no directory and added only what is gone again.
bool HoldsNothing(const BackupManifest& manifest, const std::string& dest_dir) {
  return manifest.replaced.empty() && manifest.made.empty() &&
         std::none_of(manifest.added.begin(), manifest.added.end(), [&](const std::string& name) {
           return host::Exists(host::ResolvePath(host::Join(dest_dir, name)));
         });
}

std::optional<std::string> RecordedChoicesText(const std::string& dest_dir) {
  return host::ReadFile(host::ResolvePath(host::Join(dest_dir, kRecordedChoicesFile)));
}

}  // namespace

RecordedRun::RecordedRun(InstallState& state, BackupOptions options) : state_(state), options_(options) {}

RunOutcome RecordedRun::Run(RunView& view, UpgradeList upgrade_list) {
  session_end_hold_ = HoldOffSessionEnd();
  const std::string dest_dir = state_.DestDir.str();
  from_ = state_.Upgrade ? state_.PrevVersion.str() : std::string();
  NoteInterruptedRun(dest_dir);
  GiveBoardIdentity(dest_dir);
  AppendHistory(dest_dir, {HistoryTimestamp(), state_.Upgrade ? "upgrade" : "new", from_, std::string(),
                           state_.SourceDir.str(), "started", 0, 0, 0});
  const bool board = state_.Upgrade || HoldsFiles(dest_dir);
  choices_before_ = RecordedChoicesText(dest_dir);
  directories_before_ = InstalledDirectories(host::RealPath(dest_dir));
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
    view_ = &view;
  } else if (state_.Upgrade) {
    // Only once the upgrade changes a file: one that finds everything in place leaves them fitting.
    supersede_pending_ = true;
  } else {
    SupersedeBackups(dest_dir);
  }
  return RunInstallation(state_, view, upgrade_list, this);
}

bool RecordedRun::Keep(const std::string& path, bool changes_board, const std::optional<FileChecksum>& coming,
                       std::string& error) {
  if (supersede_pending_ && changes_board) {
    SupersedeBackups(state_.DestDir.str());
    supersede_pending_ = false;
  }
  if (!backup_) return true;
  if (changes_board) AnnounceBackup();
  if (backup_->KeepBeforeChange(path, coming)) return true;
  error = backup_->Error();
  return false;
}

// A run that finds the board as the release has it keeps no backup, so none is named before the
// first change.
void RecordedRun::AnnounceBackup() {
  if (backup_announced_ || !view_) return;
  backup_announced_ = true;
  view_->AddLogLine("Replaced files are kept in " + backup_->Directory());
}

bool RecordedRun::BeforePlacement(const std::string& installed_path, const std::string& placed_path,
                                  const std::string& bytes_path, std::string& error) {
  // A held message file changes the board only when it takes the installed one's place (a rewrite).
  const bool changes_board = installed_path == placed_path && !IsUpdateScript(installed_path);
  if (!Keep(placed_path, changes_board, backup_ ? ChecksumOfFile(bytes_path) : std::nullopt, error)) return false;
  if (!IsUpdateScript(installed_path)) ++files_placed_;
  if (changes_board) ++changes_;
  return true;
}

bool RecordedRun::BeforeRewrite(const std::string& path, std::string_view contents, std::string& error) {
  if (!Keep(path, true, ChecksumOfBytes(contents), error)) return false;
  ++changes_;
  return true;
}

bool RecordedRun::ChangedNothing() const {
  const std::string dest_dir = state_.DestDir.str();
  return state_.Upgrade && changes_ == 0 && RecordedChoicesText(dest_dir) == choices_before_ &&
         InstalledDirectories(host::RealPath(dest_dir)) == directories_before_;
}

void RecordedRun::Rewritten(const std::string&, std::size_t count) {
  instructions_applied_ += static_cast<int>(count);
}

void RecordedRun::Finish(bool completed, RunView& view) {
  finished_ = true;
  completed_ = completed;
  const std::string dest_dir = state_.DestDir.str();
  const InstalledVersion installed = ReadInstalledVersion(dest_dir);
  const bool unchanged = completed && ChangedNothing();
  if (backup_) {
    // A new installation copies the chosen language's message file over the one it placed and
    // writes the settings into the control file it placed.
    if (!state_.Upgrade) {
      backup_->NoteChanged(host::Join(dest_dir, "kelvane.msg"));
      backup_->NoteChanged(host::Join(dest_dir, "kelvane.ctl"));
    }
    backup_->Finish(completed, installed.version);
    const std::string directory = backup_->Directory();
    const auto manifest = ReadBackupManifest(directory);
    if (unchanged && manifest && HoldsNothing(*manifest, dest_dir)) {
      backup_.reset();  // Windows removes no file that is still open, nor a directory holding one
      RemoveBackupDirectory(dest_dir, directory);
    } else {
      AnnounceBackup();
      if (completed) RemoveOlderBackups(dest_dir, options_.keep_backups);
    }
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
  if (unchanged) view.AddLogLine("The board already holds release " + installed.version + ": nothing was changed.");
  session_end_hold_.reset();
}

RollbackResult RollBackAndRecord(const std::string& dest_dir, const std::function<void(std::string_view)>& log_line) {
  const auto session_end_hold = HoldOffSessionEnd();
  NoteInterruptedRun(dest_dir);
  // A board of an earlier version gets its identity once the rollback changes it: one refused
  // touches nothing.
  const RollbackResult result = RollBackLastRun(dest_dir, log_line, [&dest_dir](const RollbackResult& started) {
    GiveBoardIdentity(dest_dir);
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

void RollBackFailedUpgrade(const std::string& dest_dir, RunView& view,
                           const std::function<bool(std::string_view)>& retry) {
  RollbackResult result;
  for (;;) {
    result = RollBackAndRecord(dest_dir, [&view](std::string_view line) { view.AddLogLine(line); });
    if (result.outcome != RollbackOutcome::kNothing) break;
    view.AddLogLine(result.refusal);
    if (!result.files_in_use || !retry) {
      view.ShowMessage(result.refusal);
      return;
    }
    if (!retry(result.refusal)) return;
  }
  if (result.outcome == RollbackOutcome::kFailed) {
    view.ShowMessage(result.failure + "\nThe rollback did not complete; run " + RollbackCommand(dest_dir) + " to go on.");
  } else if (!result.kept_aside.empty()) {
    view.AddLogLine(KeptAsideText(result));
    view.ShowMessage(KeptAsideText(result));
  }
}
