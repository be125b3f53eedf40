#include "controlfiles/installed_version.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "platform/file_system.h"
#include "support/bounded_string.h"
#include "support/text_utils.h"

namespace {

constexpr std::size_t kDirectoryCapacity = 80;
constexpr std::size_t kHeaderBytesRead = 50;

struct HeaderBytes {
  std::string bytes;           // at most the first 50 bytes of the file
  unsigned long long size = 0;  // the file's whole size
};

bool ReadHeaderBytes(const std::string& path, HeaderBytes& header) {
  // Non-blocking, so that a pipe of that name cannot hold the open; only regular files are read.
  const int fd = ::open(fs_layer::ResolvePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (ok) {
    header.size = static_cast<unsigned long long>(info.st_size);
    header.bytes.resize(kHeaderBytesRead);
    std::size_t got = 0;
    while (got < kHeaderBytesRead) {
      const ssize_t n = ::read(fd, header.bytes.data() + got, kHeaderBytesRead - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ok = false;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    header.bytes.resize(got);
  }
  ::close(fd);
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
  if (file_size < 1 + header_length) return result;
  result.readable = true;

  const std::string_view text = first_bytes.substr(1, header_length);
  result.is_alpha = text.find("alpha") != std::string_view::npos;
  std::size_t marker = text.find("alpha");
  if (marker == std::string_view::npos) marker = text.find("beta");
  if (marker == std::string_view::npos) marker = text.find("gamma");
  if (marker != std::string_view::npos) result.version = text.substr(0, marker);
  return result;
}
