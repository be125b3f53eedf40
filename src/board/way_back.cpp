#include "board/way_back.h"

#include <vector>

#include "board/backup_manifest.h"

std::string WayBackBackup(const std::string& dest_dir) {
  const std::vector<std::string> backups = ListBackups(dest_dir);
  for (auto backup = backups.rbegin(); backup != backups.rend(); ++backup) {
    const auto manifest = ReadBackupManifest(*backup);
    if (manifest && manifest->completed && !manifest->superseded && !manifest->rollback_started &&
        !manifest->from.empty() && manifest->from != manifest->to)
      return *backup;
  }
  return {};
}
