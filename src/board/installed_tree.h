#pragma once
// The installed tree as the board's records name it: paths relative to the destination with '/'
// between components, the program's own backups left out.

#include <string>
#include <string_view>
#include <vector>

/// The directories below Root (no symbolic links followed), relative to it, without "SETUPBAK", in
/// byte order.
std::vector<std::string> InstalledDirectories(const std::string& root);

/// Path relative to the canonical destination DestReal, or empty when it lies outside.
std::string RelativeToDestination(const std::string& dest_real, const std::string& path);

/// Makes the directories of Relative (a '/'-separated name of a file) below Root, as needed.
bool MakeParentDirectories(const std::string& root, std::string_view relative);

/// Root joined with the record name Relative, its "/" spelt as the host's delimiter.
std::string PathBelow(const std::string& root, std::string_view relative);

/// The last component of Path.
std::string BaseNameOf(const std::string& path);
