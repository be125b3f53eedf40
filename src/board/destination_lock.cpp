#include "board/destination_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/file_system.h"
#include "host/host_path.h"

namespace {

// A run that releases the lock removes the file first, so a lock taken on a file that has
// meanwhile left its name guards nothing: the name is opened again.
bool StillNamed(int fd, const std::string& path) {
  struct stat held {}, named {};
  return fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

}  // namespace

DestinationLock::Result DestinationLock::Acquire(std::string_view directory) {
  Release();
  error_.clear();
  path_ = fs_layer::ResolvePath(host::Join(directory, kDestinationLockFile));
  for (;;) {
    const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
      error_ = std::strerror(errno);
      return Result::kCannotLock;
    }
    int locked;
    do locked = flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
      const int error_number = errno;
      close(fd);
      if (error_number == EWOULDBLOCK) return Result::kBusy;
      error_ = std::strerror(error_number);
      return Result::kCannotLock;
    }
    if (StillNamed(fd, path_)) {
      fd_ = fd;
      return Result::kHeld;
    }
    close(fd);
  }
}

void DestinationLock::Release() {
  if (fd_ < 0) return;
  unlink(path_.c_str());
  close(fd_);
  fd_ = -1;
}
