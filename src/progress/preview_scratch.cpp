#include "progress/preview_scratch.h"

#include <filesystem>

#include "host/file_system.h"
#include "host/host_path.h"
#include "host/replacement_file.h"
#include "progress/temp_dir.h"

namespace {

// The marker goes last, so a removal that is itself interrupted is finished by the next run.
void RemoveTree(const std::string& path) {
  std::error_code ignored;
  for (std::filesystem::directory_iterator entry(path, ignored), end; !ignored && entry != end; entry.increment(ignored))
    if (entry->path().filename() != kTempDirMarker) std::filesystem::remove_all(entry->path(), ignored);
  std::filesystem::remove_all(path, ignored);
}

}  // namespace

PreviewScratch::PreviewScratch(std::string_view parent) {
  const std::optional<std::string> made = fs_layer::MakeUniqueDirectory(std::string(parent), kPreviewScratchPrefix);
  if (!made) return;
  const std::string& pattern = *made;
  // Marked before anything is copied in, so that what a kill leaves is never more than an empty directory.
  ReplacementFile marker(host::Join(pattern, kTempDirMarker), std::string(kTempDirMarker) + ".new");
  if (!marker.Write(OwnerMarkerText()) || !marker.Commit()) {
    RemoveTree(pattern);
    return;
  }
  path_ = pattern;
}

PreviewScratch::~PreviewScratch() {
  if (!path_.empty()) RemoveTree(path_);
}

void RemoveAbandonedPreviews(std::string_view parent) {
  for (const fs_layer::DirEntry& entry : fs_layer::ListMatching(
           host::Join(parent, std::string(kPreviewScratchPrefix) + "*"), fs_layer::ListDirectories::kInclude)) {
    if (!entry.is_directory) continue;
    const std::string directory = host::Join(parent, entry.name);
    const auto marker = fs_layer::ReadFile(host::Join(directory, kTempDirMarker));
    if (marker && MarkerOwnerIsGone(*marker)) RemoveTree(directory);
  }
}
