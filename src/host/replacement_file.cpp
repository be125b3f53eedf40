#include "host/replacement_file.h"

#include <cerrno>
#include <cstring>

#include "host/file_placement.h"
#include "host/file_system.h"
#include "host/host_path.h"

namespace {

constexpr std::size_t kBufferLimit = 1 << 16;

}  // namespace

ReplacementFile::ReplacementFile(std::string_view target, std::string_view temp_name)
    : target_(target),
      temp_name_(temp_name),
      fd_(CreateTemporaryFile(host::DirectoryOf(host::ResolvePath(target_)), temp_name_, temp_path_)) {
  if (!IsOpen()) error_ = "cannot create " + temp_name_ + ": " + std::strerror(errno);
}

ReplacementFile::~ReplacementFile() { Discard(); }

bool ReplacementFile::Write(std::string_view bytes) {
  if (!IsOpen() || failed_) return false;
  buffer_.append(bytes);
  return buffer_.size() < kBufferLimit || Flush();
}

bool ReplacementFile::Flush() {
  if (!fd_.WriteAll(buffer_.data(), buffer_.size())) {
    error_ = "cannot write " + temp_name_ + ": " + std::strerror(errno);
    failed_ = true;
    return false;
  }
  buffer_.clear();
  return true;
}

bool ReplacementFile::Commit() {
  if (!IsOpen()) {
    if (error_.empty()) error_ = "cannot write " + temp_name_ + ": the file is closed";
    return false;
  }
  if (failed_ || !Flush()) {
    Discard();
    return false;
  }
  const std::string target_path = host::ResolvePath(target_);
  // The new contents keep the old file's owner, group and permissions, so a board run by its own
  // user still reads a file that root rewrote.
  const std::optional<host::FileStatus> target_stat = host::StatusOf(target_path);
  if (target_stat && target_stat->kind == host::EntryKind::kRegular) {
    fd_.TakeOwnerOf(*target_stat);
    fd_.SetPermissionBits(target_stat->permission_bits);
  }
  switch (PlaceTemporaryFile(fd_, temp_path_, target_path, PlacementOptions{})) {
    case PlacementStep::kDone:
      return true;
    case PlacementStep::kWrite:
      error_ = "cannot write " + temp_name_ + ": " + std::strerror(errno);
      return false;
    case PlacementStep::kRename:
      error_ = "cannot replace " + target_ + ": " + std::strerror(errno);
      return false;
  }
  return false;
}

void ReplacementFile::Discard() {
  if (!IsOpen()) return;
  fd_.Close();
  host::DeleteExactPath(temp_path_);
}
