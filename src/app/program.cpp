#include "app/program.h"

#include <cstdio>
#include <cstdlib>

#include "app/command_line.h"
#include "app/dialog_module.h"
#include "app/display_check.h"
#include "app/unattended_install.h"

int RunProgram(int argc, char** argv, UpgradeList upgrade_list) {
  if (argc > 1) return RunCommandLine(argc, argv, upgrade_list);
  const std::string program = ProgramName(argc > 0 ? argv[0] : nullptr);
#ifndef _WIN32
  // A Windows session always has its desktop; elsewhere Qt would abort without a display.
  if (const auto reason = MissingDisplayReason([](const char* name) { return std::getenv(name); })) {
    std::fputs(NoDisplayText(program, *reason).c_str(), stderr);
    return kExitUsageError;
  }
#endif
  std::string error;
  if (const std::optional<int> status = RunSetupDialogModule(argc, argv, upgrade_list, error)) return *status;
  std::fputs((program + ": " + error + "; the setup dialog cannot be shown.\n").c_str(), stderr);
  return kExitRunFailed;
}
