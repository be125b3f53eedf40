#pragma once
// A directory of this process's own for runs on copies: the dry run's scratch destination, the
// distribution checks' scratch boards. It carries the marker of the temporary directories (the
// process that owns it), so that one left by a process killed outright can be told from one
// still in use and removed by a later run.

#include <string>
#include <string_view>

/// How the dry run's scratch directories' names start.
inline constexpr std::string_view kPreviewScratchPrefix = "setup-dry-";
/// How the distribution checks' scratch directories' names start.
inline constexpr std::string_view kCheckScratchPrefix = "setup-check-";

class ScratchDirectory {
 public:
  /// Makes a new directory in Parent named Prefix and six characters of its own, readable by this
  /// user only, and marks it before anything goes in; Path() is empty when it could not be made.
  ScratchDirectory(std::string_view parent, std::string_view prefix);
  /// Removes the directory and everything in it (links are removed, never followed), its marker last.
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& Path() const { return path_; }

  /// Makes the directory Name in it with a link to each file of the directory Source, so that a
  /// run reads the distribution in Source but makes its temporary directory here; the path made,
  /// or empty when Source is no directory or a link cannot be made.
  std::string LinkDistribution(const std::string& source, std::string_view name) const;

 private:
  std::string path_;
};

/// Removes the directories in Parent whose names start with Prefix and whose marker names a
/// process that is gone; one without a marker, or whose process still runs, is left alone.
void RemoveAbandonedScratchDirectories(std::string_view parent, std::string_view prefix);
