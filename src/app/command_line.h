#pragma once
// The installer's command line: the unattended installation, --help and --version.

#include "progress/upgrade_list.h"

/// Runs the command line given by Argc and Argv (program name first) and returns the exit
/// status: 0 completed (also for --help and --version), 1 refused by a check, 2 usage error with
/// nothing touched, 3 the run ended with an error. Needs no display and creates no window.
int RunCommandLine(int argc, char** argv, UpgradeList upgrade_list);
