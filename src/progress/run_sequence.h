#pragma once
// The installation run, without windows: shared by the progress dialog and the unattended mode.

#include <string>

#include "installation/install_state.h"
#include "progress/installation_watcher.h"
#include "progress/run_view.h"
#include "progress/upgrade_list.h"

enum class RunOutcome {
  kUnpacked,  ///< everything unpacked; on an upgrade the update script has been applied
  kUpdateFailed,  ///< upgrade: unpacked, but a control file could not be rewritten (logged and shown)
  kFailed,    ///< the run stopped with an error already shown; the dialog ends with cancel
};

/// Removes the temporary files and directories that a killed run left in DestDir and beside the
/// distribution (see killed_run_leftovers.h), creates TempDir (see CreateTempDir), runs the schedule, removes TempDir, logs "Unpack
/// finished." and then either sets the gauge to 0 (new installation) or applies "kelvane.upd" in
/// DestDir and makes SourceDir current (upgrade). An archive error, a member that cannot be
/// placed, or a TempDir that cannot be created anywhere, is shown through the view and ends the
/// run with kFailed; after an archive or placement error TempDir stays for the cancel path to
/// clear. Every message shown is also logged and counted in state.Warnings; a completed upgrade
/// that showed any ends its log with the warnings line. Watcher (may be null) is told of every
/// change to the destination before it is made, and may refuse it: a refused placement ends the
/// run as a failed one, a refused rewrite leaves the control file and the installed release as
/// they were (kUpdateFailed).
/// Before anything else it removes the temporary directories that killed runs left beside the
/// distribution and in the system's temporary directory, each with a line in the log. A watched
/// signal (see interruption.h) stops the run between members or before the update script:
/// RunInterrupted passes through, the held message file discarded and TempDir left for the
/// cancel path to clear.
RunOutcome RunInstallation(InstallState& state, RunView& view, UpgradeList upgrade_list,
                           InstallationWatcher* watcher = nullptr);

/// The settings form, as its controls hold them (texts in CP866).
struct SettingsChoices {
  std::string sysop;
  std::string bbs_name;
  std::string location;
  std::string answer_string;
  std::string init_string;
  std::string com_port;  ///< "COM1" .. "COM8"
  std::string baud;      ///< "1200" .. "115200"
};

/// Stores the settings into InstallState with their cuts, in the dialog's order.
void StoreSettings(const SettingsChoices& choices, InstallState& state);

/// The writing part of OK on a new installation: logs "Updating CTL files ...", writes the
/// control file with the gauge moving 10 per changed line, sets the gauge to 100 and logs the two
/// closing lines, and the warnings line when the run showed messages (state.Warnings). False when
/// the control file could not be replaced; the reason is logged and shown.
bool CompleteNewInstallation(InstallState& state, RunView& view);
