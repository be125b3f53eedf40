/*
 * Tells what placing a file would change by looking at the disk, and puts the result into words.
 */
#include "progress/placement_outcome.h"

#include "host/file_system.h"

PlacementOutcome OutcomeOfPlacement(const std::string& new_file, const std::string& installed) {
  // Tested first, so contents are compared only when there is an installed file.
  if (!host::Exists(installed)) return PlacementOutcome::kNew;
  return host::SameContents(new_file, installed) ? PlacementOutcome::kUnchanged : PlacementOutcome::kReplaced;
}

std::string_view PlacementOutcomeName(PlacementOutcome outcome) {
  switch (outcome) {
    case PlacementOutcome::kNew: return "new";
    case PlacementOutcome::kReplaced: return "replaced";
    case PlacementOutcome::kUnchanged: return "unchanged";
  }
  return "";
}
