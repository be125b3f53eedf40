/*
 * Provides interruption-proof reads and an open that accepts regular files only, on plain POSIX
 * descriptors.
 */
#include "host/file_descriptor.h"

#include <fcntl.h>

ssize_t ReadSome(int fd, char* data, std::size_t size) {
  ssize_t got;
  do {
    got = ::read(fd, data, size);
  } while (got < 0 && errno == EINTR);
  return got;
}

namespace {

int OpenRegular(const std::string& path, struct stat* info) {
  // O_NONBLOCK keeps a FIFO without a writer from blocking the open; the kind is checked
  // afterwards on the descriptor.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return -1;
  }
  if (info) *info = status;
  return fd;
}

}  // namespace

FileDescriptor OpenRegularFileForReading(const std::string& path, struct stat* info) {
  return FileDescriptor(OpenRegular(path, info));
}
