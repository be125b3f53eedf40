#include "board/backup_pruning.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "board/backup_manifest.h"
#include "host/file_system.h"
#include "host/host_path.h"
#include "host/kept_file.h"

void RemoveBackupDirectory(const std::string& dest_dir, const std::string& backup) {
  std::error_code ignored;
  std::vector<std::filesystem::path> entries;
  for (auto it = std::filesystem::recursive_directory_iterator(backup, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->path() != std::filesystem::path(backup) / kManifestName) entries.push_back(it->path());
  }
  // Deepest first, so each directory is empty when its turn comes; the manifest last of all, so
  // that a rollback interrupted here still finds its record.
  std::sort(entries.begin(), entries.end(), std::greater<>());
  for (const auto& entry : entries) std::filesystem::remove(entry, ignored);
  std::filesystem::remove(std::filesystem::path(backup) / kManifestName, ignored);
  std::filesystem::remove(backup, ignored);
  fs_layer::RemoveDirectory(BackupRoot(dest_dir));
}

void RemoveUnstartedBackups(const std::string& dest_dir) {
  std::vector<std::string> backups = ListBackups(dest_dir);
  while (!backups.empty() && !ReadBackupManifest(backups.back())) {
    RemoveBackupDirectory(dest_dir, backups.back());
    backups.pop_back();
  }
  fs_layer::RemoveDirectory(BackupRoot(dest_dir));
}

void RemoveOlderBackups(const std::string& dest_dir, int keep) {
  const std::vector<std::string> backups = ListBackups(dest_dir);
  const std::size_t kept = static_cast<std::size_t>(std::max(keep, 0));
  if (backups.size() <= kept) return;
  for (std::size_t i = 0; i < backups.size() - kept; ++i) {
    std::error_code ignored;
    // The manifest goes first: a pruning cut short leaves no backup that claims files it lost.
    std::filesystem::remove(std::filesystem::path(backups[i]) / kManifestName, ignored);
    std::filesystem::remove_all(backups[i], ignored);
  }
  if (kept == 0) fs_layer::RemoveDirectory(BackupRoot(dest_dir));
}

void SupersedeBackups(const std::string& dest_dir) {
  for (const std::string& backup : ListBackups(dest_dir)) {
    const auto manifest = ReadBackupManifest(backup);
    if (!manifest || manifest->superseded) continue;
    AppendOnlyFile(host::Join(backup, kManifestName)).Append("superseded\n");
  }
}
