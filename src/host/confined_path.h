#pragma once
// Paths that stay inside a directory. The names the program reads from its own records in a
// destination (backup manifests, the history) are outside input, like an archive's: each is
// checked before it is used, and every entry that a backup, a rollback or a pruning writes, moves
// or removes is checked against the destination first, symbolic links included.

#include <string>
#include <string_view>

namespace host {

/// True when Relative, a name read from a record ("/" between components), names an entry below
/// a directory: not empty; no root, drive or stream (":"); no empty, "." or ".." component; no
/// "\" and no NUL byte; no component that names a device (CON, PRN, AUX, NUL, COM1 to COM9,
/// LPT1 to LPT9, with any extension), on every host, since a board's records go between hosts.
bool IsRecordedName(std::string_view relative);

/// True when Path (absolute, as the host spells it) lies below the existing directory Root
/// (spelt as given or as its real path) and every directory between them is a directory of its
/// own, not a symbolic link, and stays below Root: on Linux opened with RESOLVE_BENEATH and
/// RESOLVE_NO_SYMLINKS where the kernel has them, else component by component without following a
/// link; on Windows by its resolved final path against Root's. Directories missing from the end
/// of the way are made by the caller, so they count as inside. The entry Path names is not
/// followed: callers rename or remove it as the entry it is. False for Root itself.
bool StaysInside(const std::string& root, const std::string& path);

}  // namespace host
