#pragma once
// A real installation run with what keeps it answerable: the backup of what it replaces in a
// board (so it can be rolled back), the pruning of old backups, and its lines in the history.
// Shared by the progress dialog and the unattended mode.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/backup_writer.h"
#include "run/rollback.h"
#include "progress/interruption.h"
#include "progress/installation_watcher.h"
#include "progress/run_sequence.h"

struct BackupOptions {
  bool keep = true;      ///< keep what the run replaces in a board
  int keep_backups = 3;  ///< backup directories left after a completed run
};

class RecordedRun : public InstallationWatcher {
 public:
  RecordedRun(InstallState& state, BackupOptions options);

  /// Records the run's start in the history (and, before it, a run found interrupted). On an
  /// upgrade, and on a new installation into a destination that holds anything but the program's
  /// own files, with backups, starts the backup first: when
  /// it cannot be started, the reason is logged and shown and the run ends as failed before
  /// anything changed. Where the backup is kept is logged once the run changes the board. A run that keeps no backup makes the existing ones useless for this board:
  /// they are marked so. Then RunInstallation. From here until Finish the end of the user's
  /// session is held off (HoldOffSessionEnd).
  RunOutcome Run(RunView& view, UpgradeList upgrade_list);

  /// Records how the run ended: finishes the backup, removes backups beyond the number to keep
  /// after a completed run, appends the history line (the files placed, the update script aside). After a failed run with a backup, logs how
  /// the installation can be restored. A history that cannot be written is logged.
  void Finish(bool completed, RunView& view);

  /// True when a failed upgrade left a backup that a rollback can restore.
  bool CanRollBack() const { return state_.Upgrade && started_backup_ && finished_ && !completed_; }

  int FilesPlaced() const { return files_placed_; }
  int InstructionsApplied() const { return instructions_applied_; }

  /// True when the upgrade changed no file of the board: every member was there already, no
  /// control file changed, nor the record of the languages or the directories.
  bool ChangedNothing() const;

  bool BeforePlacement(const std::string& installed_path, const std::string& placed_path, const std::string& bytes_path,
                       std::string& error) override;
  bool BeforeRewrite(const std::string& path, std::string_view contents, std::string& error) override;
  void Rewritten(const std::string& path, std::size_t count) override;

 private:
  bool Keep(const std::string& path, bool changes_board, const std::optional<FileChecksum>& coming, std::string& error);
  void AnnounceBackup();

  InstallState& state_;
  BackupOptions options_;
  std::string from_;
  std::unique_ptr<BackupWriter> backup_;
  RunView* view_ = nullptr;
  bool backup_announced_ = false;
  std::unique_ptr<host::SessionEndHold> session_end_hold_;
  bool started_backup_ = false;
  bool finished_ = false;
  bool completed_ = false;
  int files_placed_ = 0;
  int instructions_applied_ = 0;
  int changes_ = 0;  // files changed in the board, the update script aside
  bool supersede_pending_ = false;
  std::optional<std::string> choices_before_;
  std::vector<std::string> directories_before_;
};

/// RollBackLastRun, with its start and end in the history when it did anything (a history that
/// cannot be written is a line through LogLine), holding off the end of the user's session.
RollbackResult RollBackAndRecord(const std::string& dest_dir, const std::function<void(std::string_view)>& log_line);

/// The command that restores an installation as it was before its last upgrade.
std::string RollbackCommand(const std::string& dest_dir);

/// The rollback that the progress dialog offers after a failed upgrade: RollBackAndRecord with its
/// lines in View's log; a refusal, a rollback that did not complete (with the command that goes
/// on) and files kept aside are shown too. A refusal because other programs hold files it restores
/// is asked through Retry when given (true looks again, false stops with nothing restored).
void RollBackFailedUpgrade(const std::string& dest_dir, RunView& view,
                           const std::function<bool(std::string_view)>& retry = {});
