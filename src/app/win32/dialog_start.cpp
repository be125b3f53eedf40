// On Windows the setup dialog is the program's own Win32 dialog, linked in: there is no module
// to load, and a Windows session always has its desktop.
#include "app/dialog_module.h"
#include "installation/install_state.h"
#include "setup_dialog/win32/setup_form.h"
#include "host/winforms/application.h"

std::optional<int> RunSetupDialogModule(int, char**, UpgradeList upgrade_list, std::string&) {
  winforms::StartApplication();
  InstallState state;
  TForm1 form1(state, upgrade_list);
  form1.ShowModal();
  return 0;
}
