/*
 * Translates between host paths and the record names of the installed tree, and lists or makes its
 * directories. Record names use '/' on every host, so RelativeToDestination turns delimiters into
 * '/' and PathBelow turns them back.
 */
#include "board/installed_tree.h"

#include <algorithm>

#include "board/own_names.h"
#include "host/directory_listing.h"
#include "host/file_system.h"
#include "host/host_path.h"

std::vector<std::string> InstalledDirectories(const std::string& root) {
  std::vector<std::string> directories;
  host::WalkTree(root, [&](const std::string& relative, bool directory) {
    if (!directory) return false;
    // The whole relative name is compared, so a directory of that name deeper in the tree is still
    // listed.
    if (FoldedName(relative) == FoldedName(kBackupDirectoryName)) return false;
    directories.push_back(relative);
    return true;
  });
  // In byte order, as every listing of the program: the records come out the same on every host
  // and file system, whatever order their directories keep.
  std::sort(directories.begin(), directories.end());
  return directories;
}

std::string RelativeToDestination(const std::string& dest_real, const std::string& path) {
  // Only the directory is resolved, not the last component, so the file itself may be missing or a
  // link.
  const std::string directory = host::RealPath(host::DirectoryOf(path));
  const std::string name = BaseNameOf(path);
  if (directory.empty()) return {};
  if (directory == dest_real) return name;
  // A destination at a drive's root ("R:\") ends with its delimiter already.
  const std::string prefix = dest_real.ends_with(host::kDelimiter) ? dest_real : dest_real + host::kDelimiter;
  // The prefix ends with a delimiter, so for /srv/bbs the directory /srv/bbs2 does not match,
  // while /srv/bbs/text/a.txt gives text/a.txt.
  if (!directory.starts_with(prefix) || directory.size() == prefix.size()) return {};
  std::string relative = directory.substr(prefix.size());
  std::replace(relative.begin(), relative.end(), host::kDelimiter, '/');
  return relative + "/" + name;
}

std::string PathBelow(const std::string& root, std::string_view relative) {
  std::string host_relative(relative);
  std::replace(host_relative.begin(), host_relative.end(), '/', host::kDelimiter);
  return host::Join(root, host_relative);
}

// Without a delimiter the search gives npos, and npos + 1 is 0, so the whole path comes back.
std::string BaseNameOf(const std::string& path) { return path.substr(path.find_last_of(host::kDelimiters) + 1); }

bool MakeParentDirectories(const std::string& root, std::string_view relative) {
  std::string path = root;
  std::size_t start = 0;
  // Each '/' ends one directory: a/b/c.txt makes a, then b, and leaves the file name alone.
  for (std::size_t slash; (slash = relative.find('/', start)) != std::string_view::npos; start = slash + 1) {
    path = host::Join(path, relative.substr(start, slash - start));
    if (!host::IsEnterableDirectory(path) && !host::MakeDirectory(path)) return false;
  }
  return true;
}
