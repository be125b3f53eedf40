/*
 * Works out how much disk space each backup costs and prints the list of backups. Files can share
 * their data through hard links, with each other and with the installation, so they are counted by
 * device and inode, not by name. FilesBelow first gathers the files of all directories into one
 * shared map, and only then does BackupSpaces charge each file to a directory. BackupListing turns
 * the result into text.
 */
#include "board/backup_usage.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "board/backup_manifest.h"
#include "board/installed_tree.h"
#include "board/way_back.h"
#include "host/directory_listing.h"
#include "host/file.h"
#include "host/host_path.h"

namespace {

using FileId = std::pair<unsigned long long, unsigned long long>;  // device, inode

// When links is larger than seen, some name of the file lies outside the directories that were
// walked.
struct FileUse {
  unsigned long long bytes = 0;  // allocated on disk
  unsigned long long links = 0;  // all its names
  unsigned long long seen = 0;   // its names inside the backups
};

// Adds to the shared map and returns one id for each name found, so a file with two names below
// Directory appears twice. Links and other entries that are not regular files are left out.
std::vector<FileId> FilesBelow(const std::string& directory, std::map<FileId, FileUse>& files) {
  std::vector<FileId> ids;
  host::WalkTree(directory, [&](const std::string& relative, bool) {
    const std::optional<host::FileStatus> info = host::LinkStatusOf(PathBelow(directory, relative));
    if (!info || info->kind != host::EntryKind::kRegular) return true;
    const FileId id{info->device, info->inode};
    FileUse& use = files[id];
    use.bytes = info->allocated_bytes;
    use.links = info->links;
    ++use.seen;
    ids.push_back(id);
    return true;
  });
  return ids;
}

}  // namespace

// Units are decimal: 999 gives "999 bytes", 1500 gives "1.5 kB" and 2500000 gives "2.5 MB".
std::string SizeText(unsigned long long bytes) {
  char text[32];
  if (bytes >= 1000000) std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  else if (bytes >= 1000) std::snprintf(text, sizeof text, "%.1f kB", static_cast<double>(bytes) / 1e3);
  else std::snprintf(text, sizeof text, "%llu bytes", bytes);
  return text;
}

std::vector<BackupSpace> BackupSpaces(const std::string& dest_dir) {
  std::map<FileId, FileUse> files;
  std::vector<BackupSpace> spaces;
  std::vector<std::vector<FileId>> ids;
  const std::string way_back = WayBackBackup(dest_dir);
  for (const std::string& backup : ListBackups(dest_dir)) {
    // spaces and ids grow in step; the loop at the end pairs them by index.
    spaces.push_back({backup, ReadBackupManifest(backup), false, backup == way_back, 0});
    ids.push_back(FilesBelow(backup, files));
  }
  // ListBackups returns only numbered directories, so what rollbacks kept aside has to be gathered
  // separately.
  const std::string kept_root = host::Join(BackupRoot(dest_dir), std::string(kKeptAsideDirectoryName));
  std::vector<std::string> kept;
  host::ForEachEntry(kept_root, [&](std::string_view name, host::ListedKind) {
    const std::string path = host::Join(kept_root, name);
    if (const auto status = host::LinkStatusOf(path); status && status->kind == host::EntryKind::kDirectory)
      kept.push_back(path);
  });
  // Sorted because the order decides both the listing and which directory is charged for a shared
  // file.
  std::sort(kept.begin(), kept.end());
  for (const std::string& directory : kept) {
    spaces.push_back({directory, std::nullopt, true, false, 0});
    ids.push_back(FilesBelow(directory, files));
  }
  // Has to wait until all directories are walked, since seen is complete only then. Take a file of
  // 4096 bytes with one name in each of two backups: links and seen are both 2, so the older
  // backup is charged 4096 and the newer 0. With a third name in the installation, links is 3 and
  // neither is charged.
  for (std::size_t i = 0; i < spaces.size(); ++i) {
    for (const FileId& id : ids[i]) {
      FileUse& use = files[id];
      // A name the installation still uses costs the backup nothing; the others count once.
      if (use.links > use.seen || use.bytes == 0) continue;
      spaces[i].bytes += use.bytes;
      // Zero marks the file as charged, so its further names add nothing.
      use.bytes = 0;
    }
  }
  return spaces;
}

std::string BackupListing(const std::string& dest_dir, int default_keep) {
  const std::vector<BackupSpace> spaces = BackupSpaces(dest_dir);
  std::string text = "\nBackups in " + BackupRoot(dest_dir) + " (a completed run leaves the newest " +
                     std::to_string(default_keep) + " unless --keep-backups says otherwise):\n";
  if (spaces.empty()) return text + "  none\n";
  unsigned long long total = 0;
  for (const BackupSpace& space : spaces) {
    // Stands for entries without a manifest; a manifest replaces it below.
    std::string what = space.kept_aside ? "kept aside by a rollback" : "(no record)";
    if (const auto& manifest = space.manifest) {
      // completed outweighs failed, and a run with neither mark is listed as one that did not end.
      what = manifest->date + "  " + BackupRunText(*manifest) +
             (manifest->completed ? "" : manifest->failed ? ", failed" : ", did not end") +
             (manifest->superseded ? ", no longer fits the installation" : "") +
             (space.way_back ? ", the way back to " + manifest->from + " (never pruned)" : "");
    }
    // Each file was charged at most once, so the plain sum counts no shared data twice.
    total += space.bytes;
    text += "  " + space.path + "  " + what + "  " + SizeText(space.bytes) + "\n";
  }
  return text + "  Disk space used by all of them: " + SizeText(total) + "\n";
}
