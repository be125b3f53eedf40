/*
 * Shows progress as a bar with a percentage over it, by subclassing the system's progress control:
 * that control keeps the position, and only the drawing is replaced. SetProgress stores the
 * position there and invalidates the window; the WM_PAINT that follows reaches GaugeProcedure,
 * which calls Paint on the Gauge whose pointer the subclass carries. Paint reads the position back
 * through Progress, so there is no second copy to keep in step.
 */
#include "host/winforms/gauge.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>

namespace winforms {

namespace {

constexpr COLORREF kBarColour = RGB(0x00, 0x00, 0x80);     // navy
constexpr COLORREF kFigureColour = RGB(0x80, 0x00, 0x00);  // maroon
constexpr UINT_PTR kFigureSubclass = 1;

LRESULT CALLBACK GaugeProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR gauge) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC context = BeginPaint(window, &paint);
      reinterpret_cast<const Gauge*>(gauge)->Paint(context);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      // Claims the background as erased: Paint fills the whole client area itself, and erasing
      // first would flicker.
      return 1;
    default:
      return DefSubclassProc(window, message, wparam, lparam);
  }
}

}  // namespace

Gauge::Gauge(Control& parent, std::string name, const Bounds& bounds)
    : Control(parent, std::move(name), {PROGRESS_CLASSW, "", PBS_SMOOTH, 0, bounds}) {
  SendMessageW(Handle(), PBM_SETRANGE32, 0, 100);
  SetWindowSubclass(Handle(), GaugeProcedure, kFigureSubclass, reinterpret_cast<DWORD_PTR>(this));
}

// The subclass holds a pointer to this object, so it must go before the object does; later
// messages would reach a dead Gauge.
Gauge::~Gauge() { RemoveWindowSubclass(Handle(), GaugeProcedure, kFigureSubclass); }

void Gauge::SetProgress(int percent) {
  SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(std::clamp(percent, 0, 100)), 0);
  // The figure changes with every step, also where the bar does not.
  InvalidateRect(Handle(), nullptr, FALSE);
}

int Gauge::Progress() const { return static_cast<int>(SendMessageW(Handle(), PBM_GETPOS, 0, 0)); }

void Gauge::Paint(ContextHandle context) const {
  RECT outer;
  GetClientRect(Handle(), &outer);
  FillRect(context, &outer, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(context, &outer, BDR_SUNKENOUTER, BF_RECT);
  RECT inner = outer;
  InflateRect(&inner, -1, -1);
  const int progress = Progress();
  const std::wstring figure = std::to_wstring(progress) + L"%";
  RECT filled = inner;
  // Multiplied before dividing, to keep the fraction: 37% of 150 pixels is 5550 / 100 = 55.
  filled.right = inner.left + (inner.right - inner.left) * progress / 100;
  RECT empty = inner;
  empty.left = filled.right;
  HBRUSH bar = CreateSolidBrush(kBarColour);
  FillRect(context, &filled, bar);
  DeleteObject(bar);
  HGDIOBJ old_font = SelectObject(context, Font());
  SetBkMode(context, TRANSPARENT);
  // Maroon on navy cannot be read: over the bar the figure takes the background's colour.
  for (const auto& [part, colour] : {std::pair{empty, kFigureColour}, std::pair{filled, GetSysColor(COLOR_BTNFACE)}}) {
    if (part.right <= part.left) continue;
    // IntersectClipRect can only narrow the clip, so without the restore the second part would be
    // cut down to nothing.
    const int saved = SaveDC(context);
    IntersectClipRect(context, part.left, part.top, part.right, part.bottom);
    SetTextColor(context, colour);
    // Both passes centre the figure in the whole inner area, so its two halves meet exactly at the
    // bar's edge.
    RECT text = inner;
    DrawTextW(context, figure.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    RestoreDC(context, saved);
  }
  SelectObject(context, old_font);
}

}  // namespace winforms
