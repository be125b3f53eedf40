#pragma once
// What placing a kept member does to the destination: it adds a file, replaces one, or finds the
// file there holding its bytes already and leaves it as it is (not replaced, not kept in a backup,
// its modification time kept), so that a run repeated over the same board changes nothing.

#include <string>
#include <string_view>

enum class PlacementOutcome {
  kNew,        ///< no file of that name was there
  kReplaced,   ///< the member takes the place of a file with other bytes
  kUnchanged,  ///< the file there holds the member's bytes already and stays as it is
};

/// The outcome of placing the extracted file at NewFile where the file at Installed (nothing
/// there, or a file, looked up ignoring case) is.
PlacementOutcome OutcomeOfPlacement(const std::string& new_file, const std::string& installed);

/// "new", "replaced" or "unchanged".
std::string_view PlacementOutcomeName(PlacementOutcome outcome);
