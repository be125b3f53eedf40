#pragma once
// What the window system says of a window's display resolution. Internal to the form library.

#include <windows.h>

namespace winforms {

/// The DPI of the display Window is on (GetDpiForWindow where the system has it, else the
/// screen's LOGPIXELSY).
int WindowDpi(HWND window);

/// The outer size of a window of Style and ExtendedStyle whose client area is Client, with its
/// frame as the system draws it at Dpi.
SIZE OuterSizeAtDpi(SIZE client, DWORD style, DWORD ex_style, int dpi);

}  // namespace winforms
