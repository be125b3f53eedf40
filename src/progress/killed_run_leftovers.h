#pragma once
// What a run of this program that was killed leaves behind, found by the names and markers only
// this program gives its temporary files and directories, and removed by the next run.

#include <functional>
#include <string>
#include <string_view>

/// Removes from DestDir the temporary files of the control-file writer, the update script, the
/// held message file and the record of the languages, and below it (links never followed) the
/// temporary files that a placement generates (".copy." and six letters or digits), but not in
/// what rollbacks kept aside (SETUPBAK/KEPT). Only regular files go; each is a line through LogLine. Called under the destination's lock, when no run of
/// this program but the caller works there.
void RemoveKilledRunFiles(const std::string& dest_dir, const std::function<void(std::string_view)>& log_line);

/// Removes the temporary unpacking directories in Parent whose run is gone (see
/// RemoveAbandonedTempDirs), each a line through LogLine.
void RemoveKilledRunDirectories(const std::string& parent, const std::function<void(std::string_view)>& log_line);

/// The log line for a removed leftover.
std::string LeftoverRemovedText(const std::string& path);
