/*
 * Chooses between dialogs and command line from the arguments and the display. A lone --text asks
 * for the terminal's dialogs, other arguments go to RunCommandLine, and none at all opens the
 * setup dialog, or the terminal's where no display is reachable. ShowDialog turns a dialog that
 * could not start into a message and an exit status.
 */
#include "app/program.h"

#include <cstdlib>
#include <string_view>

#include "app/command_line.h"
#include "app/dialog_module.h"
#include "app/display_check.h"
#include "app/unattended_install.h"
#include "host/console.h"
#include "host/output_stream.h"

namespace {

int ShowDialog(int argc, char** argv, UpgradeList upgrade_list, bool in_terminal) {
  const std::string program = ProgramName(argc > 0 ? argv[0] : nullptr);
  std::string error;
  const std::optional<int> status = in_terminal ? RunTextDialogModule(argc, argv, upgrade_list, error)
                                                : RunSetupDialogModule(argc, argv, upgrade_list, error);
  // A status is the dialog's own exit status; without one, error says why it could not be shown.
  if (status) return *status;
  host::StandardError().Write(program + ": " + error + "; the setup dialog cannot be shown.\n");
  return kExitRunFailed;
}

}  // namespace

int RunProgram(int argc, char** argv, UpgradeList upgrade_list) {
  // Has to precede the argc > 1 test, which would send a lone --text to the command line.
  if (argc == 2 && std::string_view(argv[1]) == "--text") {
#ifdef _WIN32
    const std::string program = ProgramName(argv[0]);
    host::StandardError().Write(program + ": the Windows build has no dialogs in the console; see " + program + " --help.\n");
    return kExitUsageError;
#else
    if (!host::StandardInputIsTerminal() || !host::IsTerminal(host::StandardOutput())) {
      host::StandardError().Write(ProgramName(argv[0]) + ": --text needs a terminal as standard input and output.\n");
      return kExitUsageError;
    }
    return ShowDialog(argc, argv, upgrade_list, true);
#endif
  }
  if (argc > 1) return RunCommandLine(argc, argv, upgrade_list);
#ifndef _WIN32
  // A Windows session always has its desktop; elsewhere Qt would abort without a display. Without
  // one, a terminal shows the dialogs as text.
  if (std::string reason; !DisplayReachable([](const char* name) { return std::getenv(name); }, reason)) {
    // Both streams must be terminals; with output sent to a file, the message below is written
    // instead.
    if (host::StandardInputIsTerminal() && host::IsTerminal(host::StandardOutput())) return ShowDialog(argc, argv, upgrade_list, true);
    const std::string program = ProgramName(argc > 0 ? argv[0] : nullptr);
    host::StandardError().Write(NoDisplayText(program, reason));
    return kExitUsageError;
  }
#endif
  return ShowDialog(argc, argv, upgrade_list, false);
}
