#pragma once
// The path between two releases: a board installed from the older distribution and upgraded with
// the newer one, compared control file by control file with a board installed from the newer one.

#include <string>
#include <string_view>
#include <vector>

#include "controlfiles/check_finding.h"
#include "distribution_check/scratch_run.h"

struct UpgradePathCheck {
  CheckFindings findings;
  std::vector<std::string> summary;
  int stopped_by = 0;  ///< the exit status of a run a signal stopped; 0 when none did
};

/// Installs OldDir into a scratch directory, keeps its control files, upgrades it with NewDir,
/// installs NewDir beside it, all through Run, and reports:
/// - errors: a section or key the fresh board has and the upgraded one lacks (the script misses
///   an add), a control file the upgraded board lacks, an upgrade the script cannot carry from
///   the older release, a run that fails;
/// - warnings: a section, key or control file the upgraded board keeps that the fresh one lacks,
///   an instruction on a control file of the board that matched nothing (at its script line);
/// - notes: an instruction on a control file that the board does not have, a control file the
///   upgrade leaves as the older release shipped it while the newer release ships it otherwise
///   (the lines the settings form writes aside).
/// The scratch directory is removed before it returns, also when a signal stopped a run.
UpgradePathCheck CheckUpgradePath(std::string_view new_dir, std::string_view old_dir, const ScratchRun& run);
