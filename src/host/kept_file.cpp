#include "host/kept_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/file_system.h"
#include "host/host_path.h"

bool SyncDirectoryEntries(const std::string& directory) {
  FileDescriptor fd(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd.get() >= 0 && fsync(fd.get()) == 0;
}

bool KeepFileAs(const std::string& source, const std::string& target, std::string& error) {
  // A leftover from a run killed after it kept this file but before it recorded that it did.
  if (unlink(target.c_str()) != 0 && errno != ENOENT) {
    error = "cannot replace " + target + ": " + std::strerror(errno);
    return false;
  }
  if (link(source.c_str(), target.c_str()) != 0) {
    const int link_error = errno;
    errno = 0;
    if (!fs_layer::CopyFile(source, target, true)) {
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

AppendOnlyFile::AppendOnlyFile(const std::string& path)
    : fd_(open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644)) {}

bool AppendOnlyFile::Append(std::string_view text) {
  if (fd_.get() < 0) {
    errno = EBADF;
    return false;
  }
  return WriteAll(fd_.get(), text.data(), text.size()) && fdatasync(fd_.get()) == 0;
}
