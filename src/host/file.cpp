/*
 * Builds complete writes and regular-file opening on the host's single-step file operations.
 */
#include "host/file.h"

#include <cerrno>

#ifdef _WIN32
#include "windows/file.inc"
#else
#include "unix/file.inc"
#endif

namespace host {

bool File::WriteAll(const char* data, std::size_t size) {
  while (size > 0) {
    const std::int64_t written = WriteSome(native_, data, size);
    if (written < 0) {
      // Nothing was written, so the same bytes are tried again.
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

File OpenRegularFileForReading(const std::string& path, FileStatus* status) {
  File file = OpenForReading(path);
  if (!file.IsOpen()) return file;
  // Asked of the open file, not the path, so the answer describes what will be read.
  const std::optional<FileStatus> found = file.Status();
  if (!found || found->kind != EntryKind::kRegular) return File();
  if (status) *status = *found;
  return file;
}

}  // namespace host
