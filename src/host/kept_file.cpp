#include "host/kept_file.h"

#include <cerrno>
#include <cstring>

#include "host/host_path.h"

#ifdef _WIN32
#include "windows/kept_file.inc"
#else
#include "unix/kept_file.inc"
#endif

bool KeepFileAs(const std::string& source, const std::string& target, std::string& error) {
  // A leftover from a run killed after it kept this file but before it recorded that it did.
  if (!host::DeleteExactPath(target) && errno != ENOENT) {
    error = "cannot replace " + target + ": " + std::strerror(errno);
    return false;
  }
  if (!MakeHardLink(source, target)) {
    const int link_error = errno;
    errno = 0;
    if (!host::CopyFile(source, target, true)) {
      error = "cannot keep " + source + ": " + std::strerror(errno != 0 ? errno : link_error);
      return false;
    }
  }
  if (!SyncDirectoryEntries(host::DirectoryOf(target))) {
    error = "cannot keep " + source + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

AppendOnlyFile::AppendOnlyFile(const std::string& path) : fd_(host::OpenForAppending(path, 0644)) {}

bool AppendOnlyFile::Append(std::string_view text) {
  if (!fd_.IsOpen()) {
    errno = EBADF;
    return false;
  }
  return fd_.WriteAll(text.data(), text.size()) && fd_.SyncData();
}
