#pragma once
// Archives for the tests: written through the project's writer, then patched byte by byte where
// a test needs a damaged one.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "zip/zip_writer.h"

namespace testing_support {

/// File types as a ZIP member's Unix mode records them (the st_mode bits the format keeps, the
/// same on every host that writes or reads the archive).
inline constexpr std::uint32_t kUnixLink = 0120000;
inline constexpr std::uint32_t kUnixFifo = 0010000;

inline void WriteArchive(const std::string& path, const std::vector<ZipMember>& members) {
  if (!WriteZipArchive(path, members)) throw std::runtime_error("cannot write archive " + path);
}

/// Where the first member's records start: its local header and its central directory header.
struct FirstMemberRecords {
  std::size_t local;
  std::size_t central;
};

inline FirstMemberRecords FindFirstMember(const std::string& archive) {
  const std::size_t local = archive.find(std::string("PK\x03\x04", 4));
  const std::size_t central = archive.find(std::string("PK\x01\x02", 4));
  if (local == std::string::npos || central == std::string::npos) throw std::runtime_error("no member records");
  return {local, central};
}

// Field offsets within the two records.
inline constexpr std::size_t kLocalMethod = 8, kLocalCrc = 14, kLocalSize = 22;
inline constexpr std::size_t kCentralMethod = 10, kCentralCrc = 16, kCentralSize = 24;

/// Writes a little-endian value of Width bytes at Offset.
inline void Patch(std::string& bytes, std::size_t offset, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes.at(offset + static_cast<std::size_t>(i)) = static_cast<char>(value >> (8 * i));
}

}  // namespace testing_support
