#include <type_traits>

#include "app/dialog_module.h"
#include "installation/install_state.h"
#include "progress/interruption.h"
#include "setup_dialog/text/setup_screen.h"
#include "terminal/screen.h"

extern "C" int kelvane_run_text_dialog(int, char**, const UpgradeList* upgrade_list) {
  // Ctrl-C and a closed session stop the run at its next safe point, as on the command line.
  WatchInterruptions();
  terminal::Screen screen;
  InstallState state;
  TextSetupDialog form1(state, *upgrade_list);
  return form1.Exec();
}

static_assert(std::is_same_v<decltype(&kelvane_run_text_dialog), SetupDialogEntry>);
