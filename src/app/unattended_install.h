#pragma once
// The installation without windows: the dialogs' checks and run, driven by the command line.

#include <optional>
#include <string>

#include "app/command_options.h"
#include "host/output_stream.h"
#include "progress/run_view.h"
#include "progress/upgrade_list.h"

/// Exit statuses of the command line.
enum ExitStatus : int {
  kExitCompleted = 0,   ///< new installation: settings written; upgrade: script applied
  kExitRefused = 1,     ///< a check of the Go sequence refused, with its message
  kExitUsageError = 2,  ///< the command line was wrong; nothing was touched
  kExitRunFailed = 3,   ///< the run ended with an error; TempDir cleared, "Installation aborted."
  kExitWarnings = 4,    ///< completed, but the run showed messages (or its log could not be written)
};

/// On an upgrade of a destination that holds an installation, takes the languages the command
/// line did not give from the installation's record. Without a record the documentation and
/// message languages must be given: false, with Error the usage error that says so.
bool TakeRecordedChoices(UnattendedOptions& options, std::string& error);

/// Runs the Go sequence on the options (an empty destination is refused), then the installation
/// run, then on a new installation stores the settings (typed texts converted to CP866) and
/// writes the control file. The log starts with "Installation started." once the checks passed.
/// A run that ends with an error clears TempDir and shows "Installation aborted."; so does a run
/// stopped by a watched signal, which returns 128 + the signal. Every message is also logged; a
/// run that completes after showing messages returns kExitWarnings. An upgrade keeps what it
/// replaces unless the options say not to; every run that got past the checks leaves a line in
/// the destination's history.
ExitStatus RunUnattendedInstallation(const UnattendedOptions& options, UpgradeList upgrade_list, RunView& view);

/// The preview of the run the options ask for (see RunDryRun): the report goes to Out, a refusal
/// to the view, and when Json is a stream the report as one JSON document to it (see DryRunJson),
/// also for a refusal. 0 when the run would complete, 1 when a check refuses, 3 when it would
/// fail; stopped by a watched signal, it says so and returns 128 + the signal, its scratch copy
/// removed, with no document.
ExitStatus RunUnattendedDryRun(const UnattendedOptions& options, UpgradeList upgrade_list, RunView& view,
                               host::OutputStream out, host::OutputStream json = {});

/// Restores the destination as it was before its last upgrade or new installation (see
/// RollBackLastRun): 0 when restored, 4 when restored with files kept aside (named on the view),
/// 1 when there was nothing to roll back, 3 when a file could not be restored or the backup lacks
/// files. Refusals and failures are shown and logged. A rollback that did anything leaves its
/// lines in the history. With options.dry_run the plan goes to Out (and as one JSON document to
/// Json when it is a stream, see RollbackPreviewJson), nothing is touched, and the status is the
/// one the rollback would have.
ExitStatus RunUnattendedRollback(const UnattendedOptions& options, RunView& view, host::OutputStream out,
                                 host::OutputStream json = {});
