/*
 * Wraps a captioned popup window that keeps a list of its controls and can run modally. The
 * constructor creates the window around the wanted client area, attaches it, sets the font and
 * centres it. ShowModal shows the window, dispatches messages until result_ is set, then hides it
 * without destroying it, so a form can be shown again.
 */
#include "widgets/win32/form.h"

#include <algorithm>

#include "widgets/win32/message_dispatch.h"
#include "host/windows/win32.h"
#include "widgets/win32/window_procedure.h"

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

Form::Form(std::string name, const FormFrame& frame, FontHandle font) : Control(std::move(name)) {
  // The rectangle grows outwards from the client area, so its left and top may turn negative: 400
  // pixels with 3-pixel borders become -3 to 403, a window 406 wide.
  RECT outer = {0, 0, frame.client_width, frame.client_height};
  AdjustWindowRectEx(&outer, StyleOf(frame), FALSE, ExtendedStyleOf(frame));
  const std::wstring caption = host::win32::Wide(frame.caption);
  HWND window = CreateWindowExW(ExtendedStyleOf(frame), FormClass(), caption.c_str(), StyleOf(frame), 0, 0,
                                outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  Attach(window, this);
  SetFont(font);
  CentreOnScreen();
}

Form::~Form() = default;

// Stores a bare pointer without owning it: a control must be unregistered before it is destroyed,
// or Find would read a dead object.
void Form::Register(Control& control) { controls_.push_back(&control); }

void Form::Unregister(Control& control) { std::erase(controls_, &control); }

Control* Form::Find(std::string_view name) const {
  for (Control* control : controls_)
    if (control->Name() == name) return control;
  return nullptr;
}

ModalResult Form::ShowModal() {
  // A result left from an earlier showing would end the loop at once.
  result_ = ModalResult::kNone;
  ShowWindow(Handle(), SW_SHOW);
  SetForegroundWindow(Handle());
  Shown();
  // Posted, not sent, so it waits for the loop below and is handled after Shown() has returned.
  PostMessageW(Handle(), kActivatedMessage, 0, 0);
  while (result_ == ModalResult::kNone)
    if (!WaitAndDispatch()) result_ = ModalResult::kCancel;
  Hide();
  return result_;
}

void Form::HandleActivation() {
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

void Form::CentreOnScreen() {
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  Bounds frame = Frame();
  // The work area may not start at 0: from 100 to 1900 with a frame 400 wide, left is 100 + 1400 /
  // 2 = 800.
  frame.left = work.left + (work.right - work.left - frame.width) / 2;
  frame.top = work.top + (work.bottom - work.top - frame.height) / 2;
  SetFrame(frame);
}

void Form::SetDefaultButton(const Control& button) { SendMessageW(Handle(), DM_SETDEFID, button.Id(), 0); }

}  // namespace winforms
