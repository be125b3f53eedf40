#pragma once
// The one protocol by which a file takes its place: a temporary file beside the target is written
// completely, synced, and renamed to the target's name, so the target is always either the old
// file or the complete new one. The control-file replacement and the copies of extracted members
// both go through here.

#include <string>
#include <string_view>

#include "host/file.h"

enum class IfTargetExists {
  kReplace,  ///< the new file takes the existing one's place
  kFail,     ///< an existing target stays and the placement fails, decided atomically
};

struct PlacementOptions {
  IfTargetExists if_target_exists = IfTargetExists::kReplace;
  /// The file is on disk before it takes the name (needed whenever an existing file goes).
  bool sync_file = true;
  /// The new name is on disk when placement returns.
  bool sync_directory = true;
};

/// Creates a temporary file for writing in Directory and sets Path to it. A Name is looked up in
/// the directory ignoring case; a leftover entry of that name is removed and a fresh file created,
/// never written through a link. An empty Name generates a unique hidden name. Not open on failure
/// (errno set).
host::File CreateTemporaryFile(const std::string& directory, std::string_view name, std::string& path);

/// True for a name that CreateTemporaryFile generates: ".copy." and six letters or digits.
bool IsGeneratedTemporaryName(std::string_view name);

enum class PlacementStep { kDone, kWrite, kRename };

/// Gives the temporary file at TempPath, open as Fd and written completely, the name Target (a
/// looked-up host path): syncs it when Options say so, closes it, renames it, and syncs the
/// directory when Options say so. Fd is closed in any case. On failure the temporary file is
/// removed, Target is as it was, errno says why and the result names the step that failed
/// (kWrite: the sync or the close).
PlacementStep PlaceTemporaryFile(host::File& fd, const std::string& temp_path, const std::string& target,
                                 const PlacementOptions& options);
