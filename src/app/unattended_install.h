#pragma once
// The installation without windows: the dialogs' checks and run, driven by the command line.

#include "app/command_options.h"
#include "progress/run_view.h"
#include "progress/upgrade_list.h"

/// Exit statuses of the command line.
enum ExitStatus : int {
  kExitCompleted = 0,   ///< new installation: settings written; upgrade: script applied
  kExitRefused = 1,     ///< a check of the Go sequence refused, with its message
  kExitUsageError = 2,  ///< the command line was wrong; nothing was touched
  kExitRunFailed = 3,   ///< the run ended with an error; TempDir cleared, "Installation aborted."
  kExitWarnings = 4,    ///< done, with warnings
};

/// Runs the Go sequence on the options (an empty destination is refused), then the installation
/// run, then on a new installation stores the settings (typed texts converted to CP866) and
/// writes the control file. The log starts with "Installation started." once the checks passed.
/// A run that ends with an error clears TempDir and shows "Installation aborted.".
ExitStatus RunUnattendedInstallation(const UnattendedOptions& options, UpgradeList upgrade_list, RunView& view);
