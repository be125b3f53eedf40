#include "host/file_placement.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>

#include <cerrno>

#include "host/file_system.h"
#include "host/host_path.h"

namespace {

constexpr char kGeneratedName[] = ".copy.XXXXXX";

void SyncDirectory(const std::string& directory) {
  FileDescriptor fd(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) fsync(fd.get());
}

// Renames, or with Fail leaves an existing target alone and fails.
bool MoveIntoPlace(const std::string& temp, const std::string& target, IfTargetExists if_target_exists) {
  if (if_target_exists == IfTargetExists::kReplace) return rename(temp.c_str(), target.c_str()) == 0;
  if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without the no-replace rename: a hard link fails the same way on an existing name.
  if (link(temp.c_str(), target.c_str()) != 0) return false;
  unlink(temp.c_str());
  return true;
}

PlacementStep Failed(PlacementStep step, const std::string& temp_path) {
  const int error_number = errno;
  unlink(temp_path.c_str());
  errno = error_number;
  return step;
}

}  // namespace

int CreateTemporaryFile(const std::string& directory, std::string_view name, std::string& path) {
  if (name.empty()) {
    path = host::Join(directory, kGeneratedName);
    return mkostemp(path.data(), O_CLOEXEC);
  }
  path = fs_layer::ResolvePath(host::Join(directory, name));
  unlink(path.c_str());
  return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

PlacementStep PlaceTemporaryFile(FileDescriptor& fd, const std::string& temp_path, const std::string& target,
                                 const PlacementOptions& options) {
  if (options.sync_file && fsync(fd.get()) != 0) {
    const int error_number = errno;
    fd.Close();
    errno = error_number;
    return Failed(PlacementStep::kWrite, temp_path);
  }
  if (!fd.Close()) return Failed(PlacementStep::kWrite, temp_path);
  if (!MoveIntoPlace(temp_path, target, options.if_target_exists)) return Failed(PlacementStep::kRename, temp_path);
  if (options.sync_directory) SyncDirectory(host::DirectoryOf(target));
  return PlacementStep::kDone;
}
