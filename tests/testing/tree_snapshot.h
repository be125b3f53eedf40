#pragma once
// What a run leaves behind in a directory tree.

#include <map>
#include <string>
#include <vector>

namespace testing_support {

enum class SnapshotDirectories { kLeftOut, kListed };

/// Every file below Root by relative path, with its contents; with kListed also every directory,
/// as "DIR/" with no contents. The program's own records in a destination (the history, the
/// backups) are left out. A missing Root gives nothing.
std::map<std::string, std::string> Snapshot(const std::string& root,
                                            SnapshotDirectories directories = SnapshotDirectories::kListed);

/// The names of the entries of Directory that start with "TMP": temporary directories left behind.
std::vector<std::string> TempDirsLeftIn(const std::string& directory);

}  // namespace testing_support
