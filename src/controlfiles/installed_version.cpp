/*
 * Finds the version of an installation in the header of its message file: a length byte followed
 * by text. The header can come from a file on disk or from memory, and both ways end in
 * VersionFromMessageHeader, which needs the whole file size besides the first bytes, to tell a
 * complete header from a truncated one.
 */
#include "controlfiles/installed_version.h"

#include <cstddef>

#include "host/file.h"
#include "host/file_system.h"
#include "support/bounded_string.h"
#include "support/text_utils.h"

namespace {

constexpr std::size_t kDirectoryCapacity = 80;
constexpr std::size_t kHeaderBytesRead = 50;

struct HeaderBytes {
  std::string bytes;           // at most the first 50 bytes of the file
  unsigned long long size = 0;  // the file's whole size
};

// The file is opened without waiting, so that a pipe of that name cannot hold the open.
bool ReadHeaderBytes(const std::string& path, HeaderBytes& header) {
  host::FileStatus info;
  host::File fd = host::OpenRegularFileForReading(host::ResolvePath(path), &info);
  if (!fd.IsOpen()) return false;
  header.size = static_cast<unsigned long long>(info.size);
  header.bytes.resize(kHeaderBytesRead);
  std::size_t got = 0;
  bool ok = true;
  // A read may return fewer bytes than asked for, so reading goes on until 50 are there, the file
  // ends or an error occurs.
  while (got < kHeaderBytesRead) {
    const std::int64_t n = fd.Read(header.bytes.data() + got, kHeaderBytesRead - got);
    if (n < 0) ok = false;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  header.bytes.resize(got);
  return ok;
}

}  // namespace

InstalledVersion ReadInstalledVersion(std::string_view directory) {
  HeaderBytes header;
  const std::string path = AddBackslash(CutAt(directory, kDirectoryCapacity)) + "kelvane.msg";
  if (!ReadHeaderBytes(path, header)) return {};
  return VersionFromMessageHeader(header.bytes, header.size);
}

InstalledVersion VersionFromMessageHeader(std::string_view first_bytes, unsigned long long file_size) {
  InstalledVersion result;
  first_bytes = first_bytes.substr(0, kHeaderBytesRead);
  if (first_bytes.empty()) return result;
  const std::size_t header_length = static_cast<unsigned char>(first_bytes[0]);
  // A length byte of 20 needs a file of at least 21 bytes.
  if (file_size < 1 + header_length) return result;
  result.readable = true;

  // A length above 49 is cut to the bytes at hand, as substr stops at the end of its text.
  const std::string_view text = first_bytes.substr(1, header_length);
  result.header = text;
  result.is_alpha = text.find("alpha") != std::string_view::npos;
  // "1.20 beta" gives the version "1.20 " with its trailing space. With none of the three words
  // the version stays empty, though the result is readable.
  std::size_t marker = text.find("alpha");
  if (marker == std::string_view::npos) marker = text.find("beta");
  if (marker == std::string_view::npos) marker = text.find("gamma");
  if (marker != std::string_view::npos) result.version = text.substr(0, marker);
  return result;
}

InstalledVersion VersionOfMessageFile(std::string_view contents) {
  return VersionFromMessageHeader(contents, contents.size());
}
