#include "host/winforms/window_procedure.h"

#include "host/winforms/container.h"
#include "host/winforms/dpi_scaling.h"
#include "host/winforms/form.h"
#include "host/session_end.h"

namespace winforms {

namespace {

Form* FormOf(HWND window) { return dynamic_cast<Form*>(Control::FromHandle(window)); }

LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  Form* form = FormOf(window);
  if (form) {
    switch (message) {
      case WM_COMMAND:
        if (RouteChildMessage(message, wparam, lparam, result)) return result;
        if (LOWORD(wparam) == IDCANCEL) {
          form->HandleCancel();
          return 0;
        }
        break;
      case WM_CLOSE:
        form->HandleClose();
        return 0;
      case WM_QUERYENDSESSION:
        // While a run changes the board the session waits (the system shows the hold's reason).
        if (host::SessionEndIsHeld()) return FALSE;
        break;
      case WM_GETDPISCALEDSIZE: {
        // The frame for the scaled client area, rather than the old frame stretched.
        auto* size = reinterpret_cast<SIZE*>(lparam);
        int width = 0, height = 0;
        form->DpiScaledSize(static_cast<int>(wparam), width, height);
        *size = {width, height};
        return TRUE;
      }
      case WM_DPICHANGED: {
        const RECT& suggested = *reinterpret_cast<const RECT*>(lparam);
        form->HandleDpiChange(UsableDpi(HIWORD(wparam)), {suggested.left, suggested.top, suggested.right - suggested.left,
                                                          suggested.bottom - suggested.top});
        return 0;
      }
      case WM_ACTIVATE:
        if (LOWORD(wparam) != WA_INACTIVE) PostMessageW(window, kActivatedMessage, 0, 0);
        break;
      case kActivatedMessage:
        form->HandleActivation();
        return 0;
      case WM_NOTIFY:
        // The dialog procedure would answer with whatever result an earlier message left; a
        // control's custom-draw question then reads "skip the drawing" and the button stays blank.
        return 0;
      case WM_CTLCOLORSTATIC:
      case WM_CTLCOLOREDIT:
      case WM_CTLCOLORBTN:
      case WM_CTLCOLORLISTBOX:
        if (RouteChildMessage(message, wparam, lparam, result)) return result;
        // A dialog's procedure gives no colours of its own (null), and controls drawn with a
        // null brush leave their face unpainted: the window system's defaults.
        return DefWindowProcW(window, message, wparam, lparam);
      default:
        break;
    }
  }
  return DefDlgProcW(window, message, wparam, lparam);
}

LRESULT CALLBACK ContainerProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  switch (message) {
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
      if (RouteChildMessage(message, wparam, lparam, result)) return result;
      // What no control takes goes up to the form, as in a dialog of one level.
      return SendMessageW(GetParent(window), message, wparam, lparam);
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC context = BeginPaint(window, &paint);
      if (auto* container = dynamic_cast<Container*>(Control::FromHandle(window))) container->Paint(context);
      EndPaint(window, &paint);
      return 0;
    }
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

const wchar_t* Registered(const wchar_t* name, WNDPROC procedure, int extra) {
  WNDCLASSEXW window_class = {};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = procedure;
  window_class.cbWndExtra = extra;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  window_class.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  window_class.lpszClassName = name;
  RegisterClassExW(&window_class);
  return name;
}

}  // namespace

const wchar_t* FormClass() {
  static const wchar_t* name = Registered(L"KelvaneForm", FormProcedure, DLGWINDOWEXTRA);
  return name;
}

const wchar_t* ContainerClass() {
  static const wchar_t* name = Registered(L"KelvaneContainer", ContainerProcedure, 0);
  return name;
}

bool RouteChildMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  Control* control = Control::FromHandle(reinterpret_cast<HWND>(lparam));
  if (!control) return false;
  if (message == WM_COMMAND) {
    control->Notified(HIWORD(wparam));
    result = 0;
    return true;
  }
  BrushHandle brush = control->Colours(reinterpret_cast<HDC>(wparam));
  if (!brush) return false;
  result = reinterpret_cast<LRESULT>(brush);
  return true;
}

}  // namespace winforms
