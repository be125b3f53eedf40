/*
 * Creates temporary files and gives them their final names. The caller writes the open file that
 * CreateTemporaryFile returns, then passes it with its path to PlaceTemporaryFile, which syncs,
 * closes and renames in that order. A step that fails there leaves through Failed, which deletes
 * the temporary file.
 */
#include "host/file_placement.h"

#include <cerrno>

#include "host/file_system.h"
#include "host/host_path.h"

#ifdef _WIN32
#include "windows/file_placement.inc"
#else
#include "unix/file_placement.inc"
#endif

namespace {

PlacementStep Failed(PlacementStep step, const std::string& temp_path) {
  // Deleting the file can overwrite errno, so the cause of the failure is kept across it.
  const int error_number = errno;
  host::DeleteExactPath(temp_path);
  errno = error_number;
  return step;
}

}  // namespace

bool IsGeneratedTemporaryName(std::string_view name) {
  constexpr std::string_view prefix = kGeneratedPrefix;
  // With the six-character prefix ".copy." only a 12-character name such as ".copy.aB3xY9" gets
  // past this test.
  if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) return false;
  for (const char c : name.substr(prefix.size()))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

host::File CreateTemporaryFile(const std::string& directory, std::string_view name, std::string& path) {
  if (name.empty()) return CreateUniqueFile(directory, path);
  path = host::ResolvePath(host::Join(directory, name));
  host::DeleteExactPath(path);
  return host::CreateNewFile(path, 0666);
}

PlacementStep PlaceTemporaryFile(host::File& fd, const std::string& temp_path, const std::string& target,
                                 const PlacementOptions& options) {
  if (options.sync_file && !fd.Sync()) {
    // Close can change errno before Failed saves it, so the sync's error is put back first.
    const int error_number = errno;
    fd.Close();
    errno = error_number;
    return Failed(PlacementStep::kWrite, temp_path);
  }
  if (!fd.Close()) return Failed(PlacementStep::kWrite, temp_path);
  if (!MoveIntoPlace(temp_path, target, options.if_target_exists)) return Failed(PlacementStep::kRename, temp_path);
  if (options.sync_directory) host::SyncDirectoryEntries(host::DirectoryOf(target));
  return PlacementStep::kDone;
}
