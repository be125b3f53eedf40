#pragma once

#include <array>
#include <string>

#include "support/bounded_string.h"

/// The user messages; "|" marks a line break.
using MessageTable = std::array<BoundedString<80>, 31>;

inline constexpr int kMsgNoDiskSpace = 10;
inline constexpr int kMsgBytesNeeded = 11;
inline constexpr int kMsgNoInstallFiles = 12;
inline constexpr int kMsgBadDestination = 29;

/// The default table, copied into the active one on every press of Go.
const MessageTable& DefaultMessageTable();

/// A message as shown: every "|" turned into a line break ("\n").
std::string MessageText(std::string_view text);
