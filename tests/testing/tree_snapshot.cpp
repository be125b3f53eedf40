/*
 * Reduces a directory tree to values that a test can compare. Snapshot takes its paths from
 * InstalledTree, where a trailing "/" tells directories from files, and reads the files back
 * through ReadFile; TempDirsLeftIn looks at the direct entries of one directory and does not
 * descend.
 */
#include "testing/tree_snapshot.h"

#include <filesystem>

#include "installation/temporary_names.h"
#include "testing/test_support.h"
#include "testing/tree_state.h"

namespace testing_support {

std::map<std::string, std::string> Snapshot(const std::string& root, SnapshotDirectories directories) {
  std::map<std::string, std::string> files;
  if (!std::filesystem::exists(root)) return files;
  for (const std::string& path : InstalledTree(root)) {
    if (!path.ends_with("/")) {
      // A file that cannot be read looks the same as an empty one here.
      files[path] = ReadFile(root + testing_support::OnHost("/" + std::string(path))).value_or("");
    } else if (directories == SnapshotDirectories::kListed) {
      files[path] = std::string();
    }
  }
  return files;
}

std::vector<std::string> TempDirsLeftIn(const std::string& directory) {
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(kTempDirPrefix)) left.push_back(name);
  }
  return left;
}

}  // namespace testing_support
