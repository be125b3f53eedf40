#pragma once
// The setup dialog lives in a module of its own, loaded only when the dialog is shown: the
// command line, which is what scripts and unattended runs use, then starts without loading Qt and
// the fifty libraries behind it.

#include <optional>
#include <string>

#include "progress/upgrade_list.h"

/// The module's one entry point, found under the name kSetupDialogEntry.
using SetupDialogEntry = int (*)(int argc, char** argv, const UpgradeList* upgrade_list);
inline constexpr const char* kSetupDialogEntry = "kelvane_run_setup_dialog";
inline constexpr const char* kSetupDialogModule = "kelvane-setup-dialog.so";

/// The terminal's dialogs (newt) live in a module of their own for the same reason.
inline constexpr const char* kTextDialogEntry = "kelvane_run_text_dialog";
inline constexpr const char* kTextDialogModule = "kelvane-text-dialog.so";

/// Loads the module and runs the setup dialog. The module is looked for beside the running program
/// (the build directory), then at the installed place relative to it; nothing from the
/// environment or the working directory takes part. Returns the dialog's exit status, or nullopt
/// with Error saying why the module could not be loaded.
std::optional<int> RunSetupDialogModule(int argc, char** argv, UpgradeList upgrade_list, std::string& error);

/// The same for the terminal's dialogs.
std::optional<int> RunTextDialogModule(int argc, char** argv, UpgradeList upgrade_list, std::string& error);
