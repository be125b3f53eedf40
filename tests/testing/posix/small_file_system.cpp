/*
 * Mounts a tmpfs of limited size on a directory for the object's lifetime; a failed mount leaves
 * its reason in error_ instead of throwing.
 */
#include "testing/small_file_system.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

#include "testing/test_support.h"

namespace testing_support {

SmallFileSystem::SmallFileSystem(const std::string& directory, std::uint64_t bytes) : directory_(directory) {
  MakeDirs(directory);
  const std::string options = "size=" + std::to_string(bytes);
  if (mount("tmpfs", directory.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) {
    mounted_ = true;
  } else {
    error_ = std::strerror(errno);
  }
}

SmallFileSystem::~SmallFileSystem() {
  // MNT_DETACH unhooks the mount at once, even while files in it are open.
  if (mounted_) umount2(directory_.c_str(), MNT_DETACH);
}

}  // namespace testing_support
