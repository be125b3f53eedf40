#pragma once
// A real installation run with what keeps it answerable: the upgrade's backup (so it can be
// rolled back), the pruning of old backups, and the line in the history. Shared by the progress
// dialog and the unattended mode.

#include <memory>
#include <string>

#include "progress/installation_watcher.h"
#include "progress/run_sequence.h"
#include "board/backup_writer.h"

struct BackupOptions {
  bool keep = true;      ///< keep what an upgrade replaces
  int keep_backups = 3;  ///< backup directories left after a completed upgrade
};

class RecordedRun : public InstallationWatcher {
 public:
  RecordedRun(InstallState& state, BackupOptions options);

  /// On an upgrade with backups, starts the backup first: when it cannot be started, the reason
  /// is logged and shown and the run ends as failed before anything changed. Then RunInstallation.
  RunOutcome Run(RunView& view, UpgradeList upgrade_list);

  /// Records how the run ended: finishes the backup, removes backups beyond the number to keep
  /// after a completed upgrade, appends the history line. After a failed upgrade with a backup,
  /// logs how the installation can be restored. A history that cannot be written is logged.
  void Finish(bool completed, RunView& view);

  /// True when a failed upgrade left a backup that a rollback can restore.
  bool CanRollBack() const { return started_backup_ && finished_ && !completed_; }

  int FilesPlaced() const { return files_placed_; }
  int InstructionsApplied() const { return instructions_applied_; }

  bool BeforePlacement(const std::string& installed_path, const std::string& placed_path, std::string& error) override;
  bool BeforeRewrite(const std::string& path, std::string& error) override;
  void Rewritten(const std::string& path, std::size_t count) override;

 private:
  bool Keep(const std::string& path, std::string& error);

  InstallState& state_;
  BackupOptions options_;
  std::string from_;
  std::unique_ptr<UpgradeBackup> backup_;
  bool started_backup_ = false;
  bool finished_ = false;
  bool completed_ = false;
  int files_placed_ = 0;
  int instructions_applied_ = 0;
};

/// RollBackLastUpgrade, and a line in the history when it did anything (a history that cannot be
/// written is a line through LogLine).
RollbackResult RollBackAndRecord(const std::string& dest_dir, const std::function<void(std::string_view)>& log_line);

/// The command that restores an installation as it was before its last upgrade.
std::string RollbackCommand(const std::string& dest_dir);
