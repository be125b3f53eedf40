#pragma once
// What a directory tree holds, for comparing trees byte for byte: every entry by relative path
// with its kind, permission bits and, for a file, its contents.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "testing/test_support.h"

namespace testing_support {

/// True for a relative path below a destination that is one of the program's own records (the
/// history, the backups), not part of the installation.
inline bool IsProgramRecord(const std::string& path) {
  return path == "setup.his" || path == "SETUPBAK/" || path.starts_with("SETUPBAK/");
}

/// ListTree of a destination without the program's own records.
inline std::vector<std::string> InstalledTree(const std::string& root) {
  std::vector<std::string> paths;
  for (std::string& path : ListTree(root))
    if (!IsProgramRecord(path)) paths.push_back(std::move(path));
  return paths;
}

/// Entries below Root, directories as "NAME/"; entries whose first component is in Excluded
/// (names exactly as stored) are left out, with everything below them.
inline std::map<std::string, std::string> TreeState(const std::string& root, const std::set<std::string>& excluded = {}) {
  std::map<std::string, std::string> state;
  if (!std::filesystem::exists(root)) return state;
  for (const std::string& path : ListTree(root)) {
    const std::string first = path.substr(0, path.find('/'));
    if (excluded.count(first) != 0) continue;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(root + testing_support::OnHost("/" + std::string(path)), error);
    if (error || !std::filesystem::exists(status)) continue;
    std::string entry = std::to_string(static_cast<unsigned>(status.permissions() & std::filesystem::perms::mask));
    if (!path.ends_with("/")) entry += ":" + ReadFile(root + testing_support::OnHost("/" + std::string(path))).value_or("<unreadable>");
    state[path] = entry;
  }
  return state;
}

}  // namespace testing_support
