#include "board/destination_lock.h"

#include <cerrno>
#include <cstring>

#include "host/file_lock.h"
#include "host/file_system.h"
#include "host/host_path.h"

namespace {

// A run that releases the lock removes the file first, so a lock taken on a file that has
// meanwhile left its name guards nothing: the name is opened again.
bool StillNamed(const host::File& file, const std::string& path) {
  const auto held = file.Status();
  const auto named = host::LinkStatusOf(path);
  return held && named && held->device == named->device && held->inode == named->inode;
}

}  // namespace

DestinationLock::Result DestinationLock::Acquire(std::string_view directory) {
  Release();
  error_.clear();
  path_ = host::ResolvePath(host::Join(directory, kDestinationLockFile));
  for (;;) {
    host::File file = host::OpenLockFile(path_);
    if (!file.IsOpen()) {
      error_ = std::strerror(errno);
      return Result::kCannotLock;
    }
    switch (host::TryLockExclusive(file)) {
      case host::LockResult::kLocked:
        break;
      case host::LockResult::kBusy:
        return Result::kBusy;
      case host::LockResult::kFailed:
        error_ = std::strerror(errno);
        return Result::kCannotLock;
    }
    if (StillNamed(file, path_)) {
      file_ = std::move(file);
      return Result::kHeld;
    }
  }
}

void DestinationLock::Release() {
  if (!file_.IsOpen()) return;
  host::DeleteExactPath(path_);
  file_.Close();
}
