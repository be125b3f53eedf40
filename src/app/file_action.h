#pragma once
// What a run does to one file of the destination, in the words of the reports for scripts.

#include <string_view>

#include "progress/placement_outcome.h"

enum class FileAction { kPlace, kReplace, kRewrite, kKeepAside, kRemove, kRestore, kUnchanged };

/// The word a JSON report uses: "place", "replace", "rewrite", "keep_aside", "remove", "restore",
/// "unchanged".
std::string_view FileActionName(FileAction action);

/// What a dry run sees the run do to one file it places or rewrites.
enum class RunFileOutcome {
  kPlacedNew,    ///< the destination had no such file
  kPlacedOver,   ///< it replaces the file the destination has
  kRewritten,    ///< the update script (or the settings) change the file's bytes
  kLeftAsItWas,  ///< the file ends with the bytes it had
  kRemoved,      ///< the destination's file is gone when the run ends
};

/// The one place where what the run does to a file becomes the report's action; a file left as
/// it was is "unchanged", and a report whose files are all unchanged lists no change.
FileAction FileActionOf(RunFileOutcome outcome);

/// What placing a member does, as a dry run reports it.
RunFileOutcome RunFileOutcomeOf(PlacementOutcome outcome);
