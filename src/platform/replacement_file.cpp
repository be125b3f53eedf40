/*
 * Replaces a file by writing a temporary one and renaming it over the target, which keeps its old
 * contents until then. Write gathers bytes in a buffer that Flush empties, and Commit flushes,
 * syncs, closes and renames. An open fd_ marks an unfinished replacement, which the destructor
 * discards.
 */
#include "platform/replacement_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_descriptor.h"
#include "platform/file_system.h"
#include "platform/host_path.h"

namespace {

constexpr std::size_t kBufferLimit = 1 << 16;

void SyncDirectory(const std::string& directory) {
  int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

ReplacementFile::ReplacementFile(std::string_view target, std::string_view temp_name)
    : target_(target), temp_name_(temp_name) {
  // The temporary file shares the target's directory because rename cannot cross file systems.
  const std::string directory = host::DirectoryOf(fs_layer::ResolvePath(target_));
  temp_path_ = fs_layer::ResolvePath(host::Join(directory, temp_name_));
  // A leftover temporary file is replaced by a fresh one, never written through.
  unlink(temp_path_.c_str());
  fd_ = open(temp_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd_ < 0) error_ = "cannot create " + temp_name_ + ": " + std::strerror(errno);
}

ReplacementFile::~ReplacementFile() { Discard(); }

bool ReplacementFile::Write(std::string_view bytes) {
  if (fd_ < 0 || failed_) return false;
  buffer_.append(bytes);
  // The append that brings the buffer to 65536 bytes or more writes all of it out.
  return buffer_.size() < kBufferLimit || Flush();
}

bool ReplacementFile::Flush() {
  if (!WriteAll(fd_, buffer_.data(), buffer_.size())) {
    error_ = "cannot write " + temp_name_ + ": " + std::strerror(errno);
    // Stays set, so later writes are refused and Commit discards the file.
    failed_ = true;
    return false;
  }
  buffer_.clear();
  return true;
}

bool ReplacementFile::Fail(const std::string& what, const std::string& name, int error_number) {
  error_ = what + " " + name + ": " + std::strerror(error_number);
  Discard();
  return false;
}

bool ReplacementFile::Commit() {
  if (fd_ < 0) {
    if (error_.empty()) error_ = "cannot write " + temp_name_ + ": the file is closed";
    return false;
  }
  if (failed_ || !Flush()) {
    Discard();
    return false;
  }
  const std::string target_path = fs_layer::ResolvePath(target_);
  struct stat target_stat;
  if (stat(target_path.c_str(), &target_stat) == 0 && S_ISREG(target_stat.st_mode))
    fchmod(fd_, target_stat.st_mode & 0777);  // The new contents keep the old file's permissions.
  // Synced before the rename, so that a crash does not leave the target's name on unwritten data.
  if (fsync(fd_) != 0) return Fail("cannot write", temp_name_, errno);
  int fd = fd_;
  // Cleared before closing, so the destructor cannot close a reused descriptor number.
  fd_ = -1;
  if (close(fd) != 0) {
    int error_number = errno;
    // Discard does nothing once fd_ is -1, so the file is removed here, after errno is saved.
    unlink(temp_path_.c_str());
    return Fail("cannot write", temp_name_, error_number);
  }
  if (rename(temp_path_.c_str(), target_path.c_str()) != 0) {
    int error_number = errno;
    unlink(temp_path_.c_str());
    return Fail("cannot replace", target_, error_number);
  }
  SyncDirectory(host::DirectoryOf(target_path));
  return true;
}

void ReplacementFile::Discard() {
  if (fd_ < 0) return;
  close(fd_);
  fd_ = -1;
  unlink(temp_path_.c_str());
}
