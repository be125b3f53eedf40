#pragma once
// The names in one directory, read through the host's directory handle (opened and closed here).

#include <functional>
#include <string>
#include <string_view>

namespace host {

/// What the directory itself says of an entry's kind; kUnknown when it does not say (a link, or
/// a file system that leaves it out), so the caller looks at the entry when it needs to know.
enum class ListedKind { kRegular, kDirectory, kUnknown };

/// Calls Visit with the name and listed kind of each entry of Directory, "." and ".." aside, in
/// the order the host gives; false when the directory cannot be read (then nothing is visited).
bool ForEachEntry(const std::string& directory, const std::function<void(std::string_view, ListedKind)>& visit);

/// Calls Visit for every entry below Root, a directory before what it holds, with its path
/// relative to Root ('/' between components) and whether it is a directory; a link is an entry of
/// its own and never followed. Visit's false for a directory leaves what it holds out. False when
/// Root cannot be read.
bool WalkTree(const std::string& root, const std::function<bool(const std::string& relative, bool directory)>& visit);

/// Removes Path and everything below it, a link as itself (never what it leads to); true when
/// nothing of it is left.
bool RemoveTree(const std::string& path);

}  // namespace host
