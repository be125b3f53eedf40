// The Windows programs have no setup dialog yet: without --unattended they say so and end with
// the usage error's status, before anything is touched.
#include <cstdio>

#include "app/command_line.h"
#include "app/dialog_module.h"
#include "app/unattended_install.h"

std::optional<int> RunSetupDialogModule(int argc, char** argv, UpgradeList, std::string&) {
  const std::string text = ProgramName(argc > 0 ? argv[0] : nullptr) +
                           ": the setup dialog comes in a later release of the Windows programs; install with "
                           "--unattended (see --help).\n";
  std::fputs(text.c_str(), stderr);
  return kExitUsageError;
}
