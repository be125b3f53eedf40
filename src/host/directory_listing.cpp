/*
 * Walks or removes a whole directory tree by recursing over ForEachEntry. Both operations ask each
 * entry for its own status instead of relying on the listed kind, so a link to a directory is
 * treated as a leaf.
 */
#include "host/directory_listing.h"

#ifdef _WIN32
#include "windows/directory_listing.inc"
#else
#include "unix/directory_listing.inc"
#endif

#include "host/file.h"
#include "host/file_system.h"
#include "host/host_path.h"

namespace host {
namespace {

bool IsDirectoryItself(const std::string& path) {
  const std::optional<FileStatus> status = LinkStatusOf(path);
  return status && status->kind == EntryKind::kDirectory;
}

bool WalkBelow(const std::string& directory, const std::string& prefix,
               const std::function<bool(const std::string&, bool)>& visit) {
  return ForEachEntry(directory, [&](std::string_view name, ListedKind) {
    const std::string path = Join(directory, name);
    const std::string relative = prefix + std::string(name);
    const bool is_directory = IsDirectoryItself(path);
    // The visitor runs first and can veto the descent; a subdirectory that cannot be read does not
    // change the result.
    if (visit(relative, is_directory) && is_directory) WalkBelow(path, relative + "/", visit);
  });
}

}  // namespace

bool WalkTree(const std::string& root, const std::function<bool(const std::string& relative, bool directory)>& visit) {
  return WalkBelow(root, "", visit);
}

bool RemoveTree(const std::string& path) {
  // A path without a status counts as already removed.
  if (!LinkStatusOf(path)) return true;
  if (!IsDirectoryItself(path)) return host::DeleteExactPath(path);
  ForEachEntry(path, [&](std::string_view name, ListedKind) { RemoveTree(Join(path, name)); });
  // Failures below are not collected: a directory that still holds something cannot be removed, so
  // this result covers them.
  return host::RemoveDirectory(path);
}

}  // namespace host
