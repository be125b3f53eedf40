/*
 * Decides whether a new run may build on the installation by reading the manifest of its newest
 * backup. The search starts at the back of the list and drops backups whose manifest cannot be
 * read, so the first readable one decides.
 */
#include "run/unfinished_run.h"

#include <optional>
#include <vector>

#include "board/backup_manifest.h"
#include "board/board_identity.h"
#include "run/recorded_run.h"

bool CheckUnfinishedRun(const std::string& dest_dir, std::string& refusal) {
  std::vector<std::string> backups = ListBackups(dest_dir);
  std::optional<BackupManifest> manifest;
  while (!backups.empty() && !(manifest = ReadBackupManifest(backups.back()))) backups.pop_back();
  // Without a readable manifest there is no sign of an unfinished run.
  if (!manifest) return true;
  // A backup of another installation (copied in) says nothing of this one's runs.
  if (const std::string identity = BoardIdentity(dest_dir); !identity.empty() && manifest->board != identity)
    return true;
  const std::string command = RollbackCommand(dest_dir);
  // Tested before the run's own end, since a started rollback has to be completed however that run
  // ended.
  if (manifest->rollback_started) {
    refusal = "A rollback of " + dest_dir + " did not finish: the installation is partly restored.\n"
              "Run " + command + " to complete it.";
    return false;
  }
  if (!manifest->Ended() && !manifest->superseded) {
    refusal = "The last run on " + dest_dir + ", " + BackupRunText(*manifest) +
              " started " + manifest->date + ", did not end: the installation is partly changed.\n"
              "Run " + command + " to restore it as it was before that run.";
    return false;
  }
  return true;
}
