#pragma once
// The dry run's scratch directory in the system's temporary directory: copies of the
// destination's own files and links to the distribution's archives, on which the real run works
// instead of on the board. It carries the marker of the temporary directories (the process that
// owns it), so that a preview killed outright leaves nothing that the next run does not remove.

#include <string>
#include <string_view>

/// How the scratch directories' names start.
inline constexpr std::string_view kPreviewScratchPrefix = "setup-dry-";

class PreviewScratch {
 public:
  /// Makes a new scratch directory with its marker in Parent; Path() is empty when it could not be made.
  explicit PreviewScratch(std::string_view parent);
  /// Removes the directory and everything in it (links are removed, never followed).
  ~PreviewScratch();
  PreviewScratch(const PreviewScratch&) = delete;
  PreviewScratch& operator=(const PreviewScratch&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

/// Removes the scratch directories in Parent whose marker names a process that is gone; one
/// without a marker, or whose process still runs, is left alone.
void RemoveAbandonedPreviews(std::string_view parent);
