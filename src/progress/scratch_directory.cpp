#include "progress/scratch_directory.h"

#include "host/directory_listing.h"
#include "host/file_system.h"
#include "host/host_path.h"
#include "host/replacement_file.h"
#include "progress/temp_dir.h"
#include "support/file_utils.h"

namespace {

// The marker goes last, so a removal that is itself interrupted is finished by the next run.
void RemoveScratchTree(const std::string& path) {
  host::ForEachEntry(path, [&](std::string_view name, host::ListedKind) {
    if (name != kTempDirMarker) host::RemoveTree(host::Join(path, name));
  });
  host::RemoveTree(path);
}

}  // namespace

ScratchDirectory::ScratchDirectory(std::string_view parent, std::string_view prefix) {
  const std::optional<std::string> made = host::MakeUniqueDirectory(std::string(parent), prefix);
  if (!made) return;
  // Marked before anything is copied in, so that what a kill leaves is never more than an empty directory.
  ReplacementFile marker(host::Join(*made, kTempDirMarker), std::string(kTempDirMarker) + ".new");
  if (!marker.Write(OwnerMarkerText()) || !marker.Commit()) {
    RemoveScratchTree(*made);
    return;
  }
  path_ = *made;
}

ScratchDirectory::~ScratchDirectory() {
  if (path_.empty()) return;
  // A scratch run leaves its source current, and Windows removes no directory that is current.
  const std::string current = host::CurrentDirectory();
  if (current == path_ || current.starts_with(host::Join(path_, ""))) host::ChangeDirectory(host::DirectoryOf(path_));
  RemoveScratchTree(path_);
}

std::string ScratchDirectory::LinkDistribution(const std::string& source, std::string_view name) const {
  const std::string directory = host::Join(path_, name);
  // The links point at the files as they are named on disk, which a source typed in another case is not.
  const std::string found = host::ResolvePath(source);
  if (path_.empty() || !IsDirectory(found) || !host::MakeDirectory(directory)) return {};
  for (const host::DirEntry& entry : host::ListMatching(host::Join(found, "*"), host::ListDirectories::kExclude)) {
    if (!host::MakeReadingLink(host::Join(found, entry.name), host::Join(directory, entry.name))) return {};
  }
  return directory;
}

void RemoveAbandonedScratchDirectories(std::string_view parent, std::string_view prefix) {
  for (const host::DirEntry& entry :
       host::ListMatching(host::Join(parent, std::string(prefix) + "*"), host::ListDirectories::kInclude)) {
    if (!entry.is_directory) continue;
    const std::string directory = host::Join(parent, entry.name);
    const auto marker = host::ReadFile(host::Join(directory, kTempDirMarker));
    if (marker && MarkerOwnerIsGone(*marker)) RemoveScratchTree(directory);
  }
}
