#include "host/winforms/window_dpi.h"

#include "host/winforms/dpi_scaling.h"

namespace winforms {

namespace {

// The calls of per-monitor DPI are looked up: a system without them has one DPI for every window,
// the screen's.
template <typename Function>
Function UserCall(const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

}  // namespace

int WindowDpi(HWND window) {
  static const auto dpi_for_window = UserCall<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
  if (dpi_for_window) return UsableDpi(static_cast<int>(dpi_for_window(window)));
  HDC context = GetDC(window);
  const int dpi = GetDeviceCaps(context, LOGPIXELSY);
  ReleaseDC(window, context);
  return UsableDpi(dpi);
}

SIZE OuterSizeAtDpi(SIZE client, DWORD style, DWORD ex_style, int dpi) {
  static const auto adjust_for_dpi = UserCall<BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
  RECT outer = {0, 0, client.cx, client.cy};
  if (adjust_for_dpi)
    adjust_for_dpi(&outer, style, FALSE, ex_style, static_cast<UINT>(dpi));
  else
    AdjustWindowRectEx(&outer, style, FALSE, ex_style);
  return {outer.right - outer.left, outer.bottom - outer.top};
}

}  // namespace winforms
