#pragma once
// setup --draft-update-script: the two releases installed side by side on scratch boards, and the
// draft of the instructions between their control files.

#include <string>
#include <string_view>

#include "distribution_check/scratch_run.h"

struct DistributionDraft {
  std::string script;  ///< the draft (DOS text, code page 866); empty when a board could not be made
  std::string error;   ///< why a board could not be made
  int stopped_by = 0;  ///< the exit status of a run a signal stopped; 0 when none did
};

/// Installs OldDir and NewDir through Run into a scratch directory, which is removed before it
/// returns, and drafts the instructions between their control files (see DraftUpdateScript).
DistributionDraft DraftFromDistributions(std::string_view old_dir, std::string_view new_dir, const ScratchRun& run);
