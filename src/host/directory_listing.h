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

}  // namespace host
