#pragma once
// The name a member is placed under, decided once from its DOS name, the same on every host.

#include <optional>
#include <string_view>

#include "support/bounded_string.h"

/// The member's DOS name (code page 866) cut to its first 80 characters; a cut name loses the dots
/// and spaces the cut leaves at its end (Windows would drop them, and the log would name a file
/// that is not there). Nothing when no name is left or the host cannot hold the one left.
std::optional<BoundedString<80>> PlacedMemberName(std::string_view dos_name);
