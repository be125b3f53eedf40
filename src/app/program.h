#pragma once

#include "progress/upgrade_list.h"

/// Program start: with no arguments the setup dialog; with --unattended, --help or --version
/// the command line. Returns the process's exit status; without a display the dialog cannot
/// start, which is said on standard error with status 2.
int RunProgram(int argc, char** argv, UpgradeList upgrade_list);
