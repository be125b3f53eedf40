#pragma once
// An open file descriptor of the host, closed when it goes out of scope.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <utility>

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  /// Gives up ownership; the caller closes the descriptor.
  int release() { return std::exchange(fd_, -1); }
  /// Closes now; false when close reported an error (a write that did not reach the file).
  bool Close() { return fd_ < 0 || ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

/// Writes all bytes, going on after partial writes and interruptions; false (errno set) on failure.
inline bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

/// One read, repeated when interrupted: the number of bytes read (0 at the end), or -1 (errno set).
ssize_t ReadSome(int fd, char* data, std::size_t size);

/// Opens an existing regular file for reading. The open never waits (a FIFO or device of that name
/// cannot hold it up), and anything but a regular file is closed again: get() is then -1. Path is
/// taken as given (callers look it up first). Info, when given, receives the file's status.
FileDescriptor OpenRegularFileForReading(const std::string& path, struct stat* info = nullptr);
