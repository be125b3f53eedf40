#pragma once
// Whether a destination holds a board. A board is known by any of its own files, not only by a
// message file with a readable header: a new installation over one replaces its user base and
// settings, so it must never be taken for an empty directory.

#include <string>
#include <string_view>
#include <vector>

#include "controlfiles/installed_version.h"

struct InstalledBoard {
  InstalledVersion version;         ///< from its "kelvane.msg"
  std::vector<std::string> files;   ///< the board's own files found, as the destination names them
  /// Every run its history records is a new installation that started and did not end (it failed,
  /// or was killed): what is there is this program's own half-made board, which holds nothing of
  /// the sysop's yet.
  bool unfinished_new_installation = false;

  /// True when a new installation would replace a board that is the sysop's.
  bool Replaceable() const { return files.empty() || unfinished_new_installation; }
};

/// Looks for "kelvane.msg" (in any state), "KELVANE.CTL", "USERS.DAT", the history and the
/// recorded choices in DestDir, ignoring case, and reads its version and history. A history that
/// records no run is no board's file, nor then are the recorded choices.
InstalledBoard FindInstalledBoard(std::string_view dest_dir);

/// The release of Board as a person reads it: its message file's header (UTF-8), or, when that
/// cannot be read, that it is unknown and the files that were found.
std::string InstalledReleaseText(const InstalledBoard& board);
