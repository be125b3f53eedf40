/*
 * Creates a top-level window, sizes it for its display and runs it modally on the program's
 * message pump. The client size is kept at 96 DPI and the outer size is worked out from it when
 * needed, so rounding does not add up over changes of DPI. ShowModal loops until a handler calls
 * Done or the pump reports the end of the program. The list of registered controls serves look-up
 * by name and a change of DPI; it holds plain pointers it does not own, so a control has to be
 * unregistered before it goes.
 */
#include "host/winforms/form.h"

#include <algorithm>

#include "host/winforms/dpi_scaling.h"
#include "host/winforms/message_dispatch.h"
#include "host/windows/win32.h"
#include "host/winforms/window_dpi.h"
#include "host/winforms/window_procedure.h"

namespace winforms {

namespace {

DWORD StyleOf(const FormFrame& frame) {
  DWORD style = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
  if (frame.border == Border::kDialog) style |= DS_MODALFRAME;
  if (frame.minimise_box) style |= WS_MINIMIZEBOX;
  return style;
}

DWORD ExtendedStyleOf(const FormFrame& frame) {
  DWORD style = WS_EX_CONTROLPARENT | WS_EX_APPWINDOW;
  if (frame.border == Border::kDialog) style |= WS_EX_DLGMODALFRAME;
  return style;
}

}  // namespace

Form::Form(std::string name, const FormFrame& frame, FontHandle font)
    : Control(std::move(name)), client_width_(frame.client_width), client_height_(frame.client_height) {
  const std::wstring caption = host::win32::Wide(frame.caption);
  HWND window = CreateWindowExW(ExtendedStyleOf(frame), FormClass(), caption.c_str(), StyleOf(frame), 0, 0,
                                frame.client_width, frame.client_height, nullptr, nullptr, GetModuleHandleW(nullptr),
                                nullptr);
  // The window exists on a display before its size at that display's DPI can be known.
  dpi_ = WindowDpi(window);
  // DpiScaledSize reads the styles through Handle(), so the window has to be attached first.
  Attach(window, this);
  SetDesignFont(font);
  int width = 0, height = 0;
  DpiScaledSize(dpi_, width, height);
  SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
  CentreOnScreen();
}

Form::~Form() = default;

void Form::Register(Control& control) { controls_.push_back(&control); }

void Form::Unregister(Control& control) { std::erase(controls_, &control); }

Control* Form::Find(std::string_view name) const {
  for (Control* control : controls_)
    if (control->Name() == name) return control;
  return nullptr;
}

ModalResult Form::ShowModal() {
  // Cleared before Shown, so that a Done called there already ends the loop below.
  result_ = ModalResult::kNone;
  ShowWindow(Handle(), SW_SHOW);
  SetForegroundWindow(Handle());
  Shown();
  // Posted, not called, so that the activation is handled from inside the loop.
  PostMessageW(Handle(), kActivatedMessage, 0, 0);
  while (result_ == ModalResult::kNone)
    if (!WaitAndDispatch()) result_ = ModalResult::kCancel;
  Hide();
  return result_;
}

void Form::HandleActivation() {
  // The posted message may arrive late: if Shown called Done, the form is hidden with it still
  // queued.
  if (IsShown()) Activated();
}

bool Form::IsShown() const { return IsWindowVisible(Handle()) != FALSE; }

void Form::Hide() { ShowWindow(Handle(), SW_HIDE); }

Bounds Form::Frame() const {
  RECT rect;
  GetWindowRect(Handle(), &rect);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

void Form::SetFrame(const Bounds& frame) {
  SetWindowPos(Handle(), nullptr, frame.left, frame.top, frame.width, frame.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

Bounds Form::ClientArea() const {
  RECT rect;
  GetClientRect(Handle(), &rect);
  return {0, 0, rect.right, rect.bottom};
}

void Form::SetClientHeight(int height) {
  client_height_ = height;
  int outer_width = 0, outer_height = 0;
  DpiScaledSize(dpi_, outer_width, outer_height);
  SetWindowPos(Handle(), nullptr, 0, 0, outer_width, outer_height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

void Form::DpiScaledSize(int dpi, int& width, int& height) const {
  const SIZE client = {ScaledToDpi(client_width_, dpi), ScaledToDpi(client_height_, dpi)};
  const SIZE outer = OuterSizeAtDpi(client, static_cast<DWORD>(GetWindowLongW(Handle(), GWL_STYLE)),
                                    static_cast<DWORD>(GetWindowLongW(Handle(), GWL_EXSTYLE)), dpi);
  width = outer.cx;
  height = outer.cy;
}

void Form::HandleDpiChange(int dpi, const Bounds& suggested) {
  // Set first, because the font and the controls are scaled by the form's DPI.
  dpi_ = dpi;
  SetDesignFont(UnscaledFont());
  for (Control* control : controls_)
    if (control != this) control->FollowDpi();
  // A second pass, as a part's own FollowDpi could otherwise undo the place its owner had just
  // given it.
  for (Control* control : controls_)
    if (control != this) control->ArrangeParts();
  SetFrame(suggested);
  InvalidateRect(Handle(), nullptr, TRUE);
}

void Form::CentreOnScreen() {
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  Bounds frame = Frame();
  frame.left = work.left + (work.right - work.left - frame.width) / 2;
  // The work area need not begin at 0: with a task bar 40 pixels high at the top of a screen of
  // 1080, a frame 500 high gets 40 + (1040 - 500) / 2 = 310.
  frame.top = work.top + (work.bottom - work.top - frame.height) / 2;
  SetFrame(frame);
}

void Form::SetDefaultButton(const Control& button) { SendMessageW(Handle(), DM_SETDEFID, button.Id(), 0); }

}  // namespace winforms
