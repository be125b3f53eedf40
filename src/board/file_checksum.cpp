#include "board/file_checksum.h"

#include <libdeflate.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

constexpr std::size_t kChunk = 1 << 20;

}  // namespace

std::optional<FileChecksum> ChecksumOfFile(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error))) return std::nullopt;
  const std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
  if (!file) return std::nullopt;
  static thread_local std::vector<unsigned char> buffer(kChunk);
  FileChecksum checksum;
  while (true) {
    const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), file.get());
    checksum.crc = libdeflate_crc32(checksum.crc, buffer.data(), read);
    checksum.size += read;
    if (read < buffer.size()) break;
  }
  if (std::ferror(file.get())) return std::nullopt;
  return checksum;
}
