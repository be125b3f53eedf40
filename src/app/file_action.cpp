/*
 * Carries the outcome of placing a file to a run outcome, that to an action, and the action to its
 * report word, through three switches that share no state.
 */
#include "app/file_action.h"

std::string_view FileActionName(FileAction action) {
  switch (action) {
    case FileAction::kPlace: return "place";
    case FileAction::kReplace: return "replace";
    case FileAction::kRewrite: return "rewrite";
    case FileAction::kKeepAside: return "keep_aside";
    case FileAction::kRemove: return "remove";
    case FileAction::kRestore: return "restore";
    case FileAction::kUnchanged: break;
  }
  // Also reached by a value outside the enumeration. The switch has no default label, so a
  // compiler can warn when a new action lacks its case.
  return "unchanged";
}

FileAction FileActionOf(RunFileOutcome outcome) {
  switch (outcome) {
    case RunFileOutcome::kPlacedNew: return FileAction::kPlace;
    case RunFileOutcome::kPlacedOver: return FileAction::kReplace;
    case RunFileOutcome::kRewritten: return FileAction::kRewrite;
    case RunFileOutcome::kRemoved: return FileAction::kRemove;
    case RunFileOutcome::kLeftAsItWas: break;
  }
  return FileAction::kUnchanged;
}

RunFileOutcome RunFileOutcomeOf(PlacementOutcome outcome) {
  switch (outcome) {
    case PlacementOutcome::kNew: return RunFileOutcome::kPlacedNew;
    case PlacementOutcome::kReplaced: return RunFileOutcome::kPlacedOver;
    case PlacementOutcome::kUnchanged: return RunFileOutcome::kLeftAsItWas;
  }
  // Only a value outside the enumeration gets here; it counts as a change.
  return RunFileOutcome::kPlacedOver;
}
