/*
 * Compares names with both sides folded to lower case, so setup.his and SETUP.HIS count as the
 * same name.
 */
#include "board/own_names.h"

#include <algorithm>

#include "host/ascii.h"

std::string FoldedName(std::string_view name) { return AsciiLower(name); }

bool IsProgramOwnName(std::string_view name) {
  const std::string folded = FoldedName(name);
  return std::any_of(kProgramOwnNames.begin(), kProgramOwnNames.end(),
                     [&](std::string_view own) { return FoldedName(own) == folded; });
}
