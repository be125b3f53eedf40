#include "host/winforms/message_box.h"

#include <windows.h>

#include "host/windows/win32.h"

namespace winforms {

namespace {

// The box belongs to the form that is active, which waits until it is closed.
int Show(std::string_view text, UINT buttons) {
  return MessageBoxW(GetActiveWindow(), host::win32::Wide(text).c_str(), host::win32::Wide(kApplicationTitle).c_str(), buttons | MB_SETFOREGROUND);
}

}  // namespace

void ShowMessageBox(std::string_view text) { Show(text, MB_OK); }

bool AskYesNoQuestion(std::string_view text) { return Show(text, MB_YESNO | MB_DEFBUTTON2) == IDYES; }

bool AskRetryCancel(std::string_view text) { return Show(text, MB_RETRYCANCEL | MB_ICONWARNING) == IDRETRY; }

}  // namespace winforms
