#pragma once
// The setup dialog lives in a module of its own, loaded only when the dialog is shown: the
// command line, which is what scripts and unattended runs use, then starts without loading Qt and
// the fifty libraries behind it.

#include <optional>
#include <string>
#include <vector>

#include "progress/upgrade_list.h"

/// The module's one entry point, found under the name kSetupDialogEntry.
using SetupDialogEntry = int (*)(int argc, char** argv, const UpgradeList* upgrade_list);
inline constexpr const char* kSetupDialogEntry = "kelvane_run_setup_dialog";
inline constexpr const char* kSetupDialogModule = "kelvane-setup-dialog.so";

/// Where the module is looked for, given the directory that holds the running program: beside
/// it (the build directory), then the installed place relative to it. Nothing from the
/// environment or the working directory takes part.
std::vector<std::string> SetupDialogModuleCandidates(const std::string& program_directory);

/// Loads the module and runs the setup dialog; the dialog's exit status, or nullopt with Error
/// saying why the module could not be loaded.
std::optional<int> RunSetupDialogModule(int argc, char** argv, UpgradeList upgrade_list, std::string& error);
