#pragma once
// How a member's stored name maps to the file it is extracted to.

#include <string_view>

namespace member_name {

/// The part of a stored name after its last "/" or "\", trailing separators ignored.
std::string_view BaseName(std::string_view stored);

/// True when a stored name climbs out of the directory it would be extracted into: it starts at a
/// root ("/", a backslash, "C:") or holds a ".." component.
bool LeadsOutside(std::string_view stored);

}  // namespace member_name
