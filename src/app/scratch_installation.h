#pragma once
// The unattended run itself, into a scratch destination, for the checks that compare boards.

#include "distribution_check/scratch_run.h"
#include "progress/upgrade_list.h"

/// A ScratchRun that makes each board with RunUnattendedInstallation and Upgrade_list, keeping
/// no backup, and collects what the run showed.
ScratchRun UnattendedScratchRun(UpgradeList upgrade_list);
