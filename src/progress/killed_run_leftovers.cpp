#include "progress/killed_run_leftovers.h"

#include <filesystem>
#include <vector>

#include "board/backup_manifest.h"
#include "board/own_names.h"
#include "host/file_placement.h"
#include "host/file_system.h"
#include "host/host_path.h"
#include "installation/temporary_names.h"
#include "progress/temp_dir.h"

namespace {

bool IsRegularFile(const std::filesystem::directory_entry& entry) {
  std::error_code ignored;
  return entry.symlink_status(ignored).type() == std::filesystem::file_type::regular;
}

void Remove(const std::string& path, const std::function<void(std::string_view)>& log_line) {
  if (fs_layer::DeleteFile(path) && log_line) log_line(LeftoverRemovedText(path));
}

}  // namespace

std::string LeftoverRemovedText(const std::string& path) {
  return "Removed " + path + ", left behind by a run that did not end.";
}

void RemoveKilledRunFiles(const std::string& dest_dir, const std::function<void(std::string_view)>& log_line) {
  std::error_code ignored;
  for (std::string_view name : kDestinationTempFiles) {
    const std::string path = fs_layer::ResolvePath(host::Join(dest_dir, name));
    if (IsRegularFile(std::filesystem::directory_entry(path, ignored))) Remove(path, log_line);
  }
  std::vector<std::string> generated;
  for (auto it = std::filesystem::recursive_directory_iterator(dest_dir, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // What a rollback kept aside is the sysop's, whatever its name; nothing is copied in there.
    if (it.depth() == 1 && FoldedName(it->path().filename().string()) == FoldedName(kKeptAsideDirectoryName) &&
        FoldedName(it->path().parent_path().filename().string()) == FoldedName(kBackupDirectoryName)) {
      it.disable_recursion_pending();
      continue;
    }
    if (IsRegularFile(*it) && IsGeneratedTemporaryName(it->path().filename().string()))
      generated.push_back(it->path().string());
  }
  for (const std::string& path : generated) Remove(path, log_line);
}

void RemoveKilledRunDirectories(const std::string& parent, const std::function<void(std::string_view)>& log_line) {
  for (const std::string& directory : RemoveAbandonedTempDirs(parent))
    if (log_line) log_line(LeftoverRemovedText(directory));
}
