#pragma once
// File tests and operations on names as the program spells them (host delimiter, names looked up
// ignoring case). A name reaches the host as its first 255 characters, up to the first NUL.
// Failures come back as false; nothing is reported or thrown.

#include <string_view>

/// True when at least one entry matching Name (wildcards "*" and "?" allowed in its last
/// component) is a file that is not hidden; directories never count, read-only files do.
bool FileFound(std::string_view name);

/// Copies Source to Target (an existing Target is replaced unless FailIfExists). Returns whether
/// Source was found before the copy, never whether the copy worked.
bool CopyFileTo(std::string_view source, std::string_view target, bool fail_if_exists);

/// Deletes the file; true when it was deleted.
bool EraseFile(std::string_view name);

/// True when Path (one trailing delimiter removed) names a directory the process may enter.
/// Never changes the current directory. An empty Path gives false; the root is a directory.
bool IsDirectory(std::string_view path);
