/*
 * Takes messages off the thread's queue, until none is left or by waiting for one, and dispatches
 * them. WM_QUIT leaves the queue only once, so quit_requested keeps it for the modal loops still
 * running.
 */
#include "host/winforms/event_pump.h"

#include "host/winforms/message_dispatch.h"

namespace winforms {

namespace {

bool quit_requested = false;

}  // namespace

void PumpEvents() {
  MSG message;
  while (!quit_requested && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      quit_requested = true;
      break;
    }
    DispatchWindowMessage(message);
  }
}

bool WaitAndDispatch() {
  if (quit_requested) return false;
  MSG message;
  // 0 means WM_QUIT and -1 an error.
  if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
    quit_requested = true;
    return false;
  }
  DispatchWindowMessage(message);
  return true;
}

void DispatchWindowMessage(const MSG& message) {
  // Tab, Enter, Esc and accelerator letters work in every form, as in a dialog.
  HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  wchar_t window_class[32] = L"";
  if (root) GetClassNameW(root, window_class, 32);
  // A message the dialog manager took is already dispatched; going on would deliver it twice.
  if (root && lstrcmpW(window_class, FormClass()) == 0 && IsDialogMessageW(root, const_cast<MSG*>(&message))) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

}  // namespace winforms
