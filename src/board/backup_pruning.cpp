#include "board/backup_pruning.h"

#include <algorithm>
#include <vector>

#include "board/backup_manifest.h"
#include "board/way_back.h"
#include "host/confined_path.h"
#include "host/directory_listing.h"
#include "host/file_system.h"
#include "host/host_path.h"
#include "host/kept_file.h"

namespace {

// Removes one entry of a backup, as the entry it is (a link is never followed), when it stays
// inside the destination.
void RemoveEntry(const std::string& dest_dir, const std::string& path) {
  if (!host::StaysInside(dest_dir, path)) return;
  if (host::KindOf(path) == host::EntryKind::kDirectory) host::RemoveDirectory(path);
  else host::DeleteExactPath(path);
}

// Collects the entries below Directory, without following a link.
void CollectEntries(const std::string& directory, std::vector<std::string>& entries) {
  host::ForEachEntry(directory, [&](std::string_view name, host::ListedKind) {
    const std::string path = host::Join(directory, name);
    entries.push_back(path);
    if (host::KindOf(path) == host::EntryKind::kDirectory) CollectEntries(path, entries);
  });
}

// Removes a directory of the program's own when it is one and empty; a link of that name stays.
void RemoveOwnDirectory(const std::string& dest_dir, const std::string& path) {
  if (host::StaysInside(dest_dir, path) && host::KindOf(path) == host::EntryKind::kDirectory)
    host::RemoveDirectory(path);
}

}  // namespace

void RemoveBackupDirectory(const std::string& dest_dir, const std::string& backup) {
  if (!host::StaysInside(dest_dir, backup)) return;
  const std::string manifest = host::Join(backup, kManifestName);
  std::vector<std::string> entries;
  if (host::KindOf(backup) == host::EntryKind::kDirectory) CollectEntries(backup, entries);
  std::erase(entries, manifest);
  // Deepest first, so each directory is empty when its turn comes; the manifest last of all, so
  // that a rollback interrupted here still finds its record.
  std::sort(entries.begin(), entries.end(), std::greater<>());
  for (const std::string& entry : entries) RemoveEntry(dest_dir, entry);
  RemoveEntry(dest_dir, manifest);
  RemoveOwnDirectory(dest_dir, backup);
  RemoveOwnDirectory(dest_dir, BackupRoot(dest_dir));
}

void RemoveUnstartedBackups(const std::string& dest_dir) {
  std::vector<std::string> backups = ListBackups(dest_dir);
  while (!backups.empty() && !ReadBackupManifest(backups.back())) {
    RemoveBackupDirectory(dest_dir, backups.back());
    backups.pop_back();
  }
  RemoveOwnDirectory(dest_dir, BackupRoot(dest_dir));
}

void RemoveOlderBackups(const std::string& dest_dir, int keep) {
  const std::vector<std::string> backups = ListBackups(dest_dir);
  const std::size_t kept = static_cast<std::size_t>(std::max(keep, 0));
  if (backups.size() <= kept) return;
  const std::string way_back = WayBackBackup(dest_dir);
  for (std::size_t i = 0; i < backups.size() - kept; ++i) {
    if (backups[i] == way_back) continue;
    // The manifest goes first: a pruning cut short leaves no backup that claims files it lost.
    const std::string manifest = host::Join(backups[i], kManifestName);
    if (host::StaysInside(dest_dir, manifest) && host::KindOf(manifest) == host::EntryKind::kRegular)
      host::DeleteExactPath(manifest);
    RemoveBackupDirectory(dest_dir, backups[i]);
  }
}

void SupersedeBackups(const std::string& dest_dir) {
  for (const std::string& backup : ListBackups(dest_dir)) {
    const auto manifest = ReadBackupManifest(backup);
    if (!manifest || manifest->superseded) continue;
    if (host::StaysInside(dest_dir, host::Join(backup, kManifestName)))
      AppendOnlyFile(host::Join(backup, kManifestName)).Append("superseded\n");
  }
}
