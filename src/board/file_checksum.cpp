/*
 * Computes size and CRC-32 from a file or from bytes in memory; both start the CRC at 0, so equal
 * contents compare equal whichever function read them.
 */
#include "board/file_checksum.h"

#include <libdeflate.h>

#include <vector>

#include "host/file.h"

namespace {

constexpr std::size_t kChunk = 1 << 20;

}  // namespace

std::optional<FileChecksum> ChecksumOfFile(const std::string& path) {
  // A link is no file of the board's: its target is not what was installed.
  const std::optional<host::FileStatus> status = host::LinkStatusOf(path);
  if (!status || status->kind != host::EntryKind::kRegular) return std::nullopt;
  host::File file = host::OpenRegularFileForReading(path);
  if (!file.IsOpen()) return std::nullopt;
  // One buffer per thread, so checksumming many files does not allocate a chunk for each.
  static thread_local std::vector<char> buffer(kChunk);
  FileChecksum checksum;
  while (true) {
    const std::int64_t read = file.Read(buffer.data(), buffer.size());
    // A read error gives up the whole result, as the checksum of a part would pass for a changed
    // file.
    if (read < 0) return std::nullopt;
    if (read == 0) break;
    checksum.crc = libdeflate_crc32(checksum.crc, buffer.data(), static_cast<std::size_t>(read));
    checksum.size += static_cast<std::uint64_t>(read);
  }
  return checksum;
}

FileChecksum ChecksumOfBytes(std::string_view bytes) {
  return {bytes.size(), static_cast<std::uint32_t>(libdeflate_crc32(0, bytes.data(), bytes.size()))};
}
