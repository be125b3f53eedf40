#include "board/backup_usage.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "board/backup_manifest.h"
#include "board/way_back.h"
#include "host/file.h"
#include "host/host_path.h"

namespace {

using FileId = std::pair<unsigned long long, unsigned long long>;  // device, inode

struct FileUse {
  unsigned long long bytes = 0;  // allocated on disk
  unsigned long long links = 0;  // all its names
  unsigned long long seen = 0;   // its names inside the backups
};

std::vector<FileId> FilesBelow(const std::string& directory, std::map<FileId, FileUse>& files) {
  std::vector<FileId> ids;
  std::error_code ignored;
  for (auto it = std::filesystem::recursive_directory_iterator(directory, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    const std::optional<host::FileStatus> info = host::LinkStatusOf(it->path().string());
    if (!info || info->kind != host::EntryKind::kRegular) continue;
    const FileId id{info->device, info->inode};
    FileUse& use = files[id];
    use.bytes = info->allocated_bytes;
    use.links = info->links;
    ++use.seen;
    ids.push_back(id);
  }
  return ids;
}

struct Listed {
  std::string name;
  std::string what;
  std::vector<FileId> files;
};

}  // namespace

std::string SizeText(unsigned long long bytes) {
  char text[32];
  if (bytes >= 1000000) std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  else if (bytes >= 1000) std::snprintf(text, sizeof text, "%.1f kB", static_cast<double>(bytes) / 1e3);
  else std::snprintf(text, sizeof text, "%llu bytes", bytes);
  return text;
}

std::string BackupListing(const std::string& dest_dir, int default_keep) {
  std::map<FileId, FileUse> files;
  std::vector<Listed> listed;
  const std::string root = BackupRoot(dest_dir);
  const std::string way_back = WayBackBackup(dest_dir);
  for (const std::string& backup : ListBackups(dest_dir)) {
    const auto manifest = ReadBackupManifest(backup);
    std::string what = "(no record)";
    if (manifest) {
      what = manifest->date + "  " + BackupRunText(*manifest) +
             (manifest->completed ? "" : manifest->failed ? ", failed" : ", did not end") +
             (manifest->superseded ? ", no longer fits the installation" : "") +
             (backup == way_back ? ", the way back to " + manifest->from + " (never pruned)" : "");
    }
    listed.push_back({backup, what, FilesBelow(backup, files)});
  }
  const std::string kept_root = host::Join(root, std::string(kKeptAsideDirectoryName));
  std::error_code ignored;
  std::vector<std::string> kept;
  for (const auto& entry : std::filesystem::directory_iterator(kept_root, ignored))
    if (entry.is_directory(ignored)) kept.push_back(entry.path().string());
  std::sort(kept.begin(), kept.end());
  for (const std::string& directory : kept)
    listed.push_back({directory, "kept aside by a rollback", FilesBelow(directory, files)});

  std::string text = "\nBackups in " + root + " (a completed run leaves the newest " + std::to_string(default_keep) +
                     " unless --keep-backups says otherwise):\n";
  if (listed.empty()) return text + "  none\n";
  unsigned long long total = 0;
  for (const Listed& entry : listed) {
    unsigned long long bytes = 0;
    for (const FileId& id : entry.files) {
      FileUse& use = files[id];
      // A name the installation still uses costs the backup nothing; the others count once.
      if (use.links > use.seen || use.bytes == 0) continue;
      bytes += use.bytes;
      use.bytes = 0;
    }
    total += bytes;
    text += "  " + entry.name + "  " + entry.what + "  " + SizeText(bytes) + "\n";
  }
  return text + "  Disk space used by all of them: " + SizeText(total) + "\n";
}
