#pragma once
// Writes ZIP archives: the demo distribution and the tests' fixtures.

#include <string>
#include <string_view>
#include <vector>

struct ZipMember {
  std::string name;      ///< stored name, as raw bytes
  std::string contents;
  bool store_only = false;  ///< no compression
};

/// Writes a new archive (replacing Path) with the members in order; false on failure.
bool WriteZipArchive(std::string_view path, const std::vector<ZipMember>& members);
