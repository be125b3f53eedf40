/*
 * Removes what a killed run left behind: files with fixed temporary names directly in the
 * destination, files with generated names anywhere in its tree, and abandoned temporary
 * directories under a given parent. Each removal is reported through the optional log callback.
 */
#include "progress/killed_run_leftovers.h"

#include <vector>

#include "board/backup_manifest.h"
#include "board/own_names.h"
#include "board/installed_tree.h"
#include "host/directory_listing.h"
#include "host/file.h"
#include "host/file_placement.h"
#include "host/file_system.h"
#include "host/host_path.h"
#include "installation/temporary_names.h"
#include "progress/temp_dir.h"

namespace {

bool IsRegularFile(const std::string& path) {
  // A path without a status, such as a missing file, counts as not regular and is left alone.
  const std::optional<host::FileStatus> status = host::LinkStatusOf(path);
  return status && status->kind == host::EntryKind::kRegular;
}

void Remove(const std::string& path, const std::function<void(std::string_view)>& log_line) {
  // Logged only when the deletion succeeded.
  if (host::DeleteFile(path) && log_line) log_line(LeftoverRemovedText(path));
}

}  // namespace

std::string LeftoverRemovedText(const std::string& path) {
  return "Removed " + path + ", left behind by a run that did not end.";
}

void RemoveKilledRunFiles(const std::string& dest_dir, const std::function<void(std::string_view)>& log_line) {
  for (std::string_view name : kDestinationTempFiles) {
    const std::string path = host::ResolvePath(host::Join(dest_dir, name));
    if (IsRegularFile(path)) Remove(path, log_line);
  }
  const std::string kept_aside =
      FoldedName(std::string(kBackupDirectoryName) + "/" + std::string(kKeptAsideDirectoryName));
  // Collected first and deleted after the walk, so the tree does not change while it is being
  // read.
  std::vector<std::string> generated;
  host::WalkTree(dest_dir, [&](const std::string& relative, bool directory) {
    // What a rollback kept aside is the sysop's, whatever its name; nothing is copied in there.
    if (directory) return FoldedName(relative) != kept_aside;
    const std::string path = PathBelow(dest_dir, relative);
    // Takes the part after the last slash: "DOC/a" gives "a". Without a slash, npos + 1 wraps to 0
    // and the whole name is used.
    if (IsGeneratedTemporaryName(relative.substr(relative.find_last_of('/') + 1)) && IsRegularFile(path))
      generated.push_back(path);
    return true;
  });
  for (const std::string& path : generated) Remove(path, log_line);
}

void RemoveKilledRunDirectories(const std::string& parent, const std::function<void(std::string_view)>& log_line) {
  for (const std::string& directory : RemoveAbandonedTempDirs(parent))
    if (log_line) log_line(LeftoverRemovedText(directory));
}
