#pragma once
// What a file held when the program last changed it: its size and CRC-32. A rollback compares
// them to find what changed since; the checksum finds edits, it is no defence against attacks.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct FileChecksum {
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
  bool operator==(const FileChecksum&) const = default;
};

/// The size and CRC-32 of the regular file at Path; nullopt when it is missing, is no regular
/// file, or cannot be read.
std::optional<FileChecksum> ChecksumOfFile(const std::string& path);

/// The size and CRC-32 of Bytes.
FileChecksum ChecksumOfBytes(std::string_view bytes);
