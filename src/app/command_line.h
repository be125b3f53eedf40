#pragma once
// The installer's command line: the unattended installation, --help and --version.

#include <string>

#include "progress/upgrade_list.h"

/// Runs the command line given by Argc and Argv (program name first) and returns the exit
/// status: 0 completed (also for --help and --version), 1 refused by a check, 2 usage error with
/// nothing touched, 3 the run ended with an error, 4 completed with warnings (messages shown, or
/// a log file that could not be written). Needs no display and creates no window.
int RunCommandLine(int argc, char** argv, UpgradeList upgrade_list);

/// The program's name as messages show it: the last part of Argv0 ("setup" when there is none).
std::string ProgramName(const char* argv0);
