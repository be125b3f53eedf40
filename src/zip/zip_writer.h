#pragma once
// Writes ZIP archives: the demo distribution and the tests' fixtures.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ZipMember {
  std::string name;      ///< stored name, as raw bytes; a name ending in "/" is stored as a directory
  std::string contents;
  bool store_only = false;  ///< no compression
  std::uint32_t unix_mode = 0;  ///< file type and permissions recorded for Unix (S_IFLNK | 0777 ...); 0 keeps libzip's default
  std::string password{};  ///< non-empty: the member is stored encrypted (AES-256) with this password
};

/// Writes a new archive (replacing Path) with the members in order; with no members, an archive
/// made of its end record alone. False when the archive could not be written completely.
bool WriteZipArchive(std::string_view path, const std::vector<ZipMember>& members);
