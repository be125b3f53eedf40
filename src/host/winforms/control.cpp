#include "host/winforms/control.h"

#include <windows.h>

#include "host/winforms/dpi_scaling.h"
#include "host/winforms/fonts.h"
#include "host/winforms/form.h"
#include "host/windows/win32.h"

namespace winforms {

namespace {

// Control ids start above IDOK and IDCANCEL, which the dialog manager sends for Enter and Esc.
// A window property rather than the window's user data, which system controls may use themselves.
constexpr wchar_t kControlProperty[] = L"winforms.control";

int NextControlId() {
  static int next = 100;
  return next++;
}

}  // namespace

Control::Control(std::string name) : name_(std::move(name)) {}

Control::Control(Control& parent, std::string name, const Creation& creation)
    : name_(std::move(name)), form_(parent.form_), id_(NextControlId()), design_place_(creation.bounds) {
  const std::wstring text = host::win32::Wide(creation.text);
  const Bounds place = ScaledToDpi(creation.bounds, Dpi());
  HWND window = CreateWindowExW(creation.ex_style, creation.window_class, text.c_str(),
                                creation.style | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, place.left, place.top,
                                place.width, place.height, parent.Handle(),
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)), GetModuleHandleW(nullptr), nullptr);
  Attach(window, form_);
  SetDesignFont(parent.UnscaledFont());
}

void Control::Attach(WindowHandle window, Form* form) {
  handle_ = window;
  form_ = form;
  SetPropW(handle_, kControlProperty, this);
  if (form_) form_->Register(*this);
}

Control::~Control() {
  if (!handle_ || !IsWindow(handle_)) return;
  RemovePropW(handle_, kControlProperty);
  if (form_ && form_ != this) form_->Unregister(*this);
  DestroyWindow(handle_);
}

Control* Control::FromHandle(WindowHandle window) {
  return window ? static_cast<Control*>(GetPropW(window, kControlProperty)) : nullptr;
}

Bounds Control::Place() const {
  RECT rect;
  GetWindowRect(handle_, &rect);
  HWND parent = GetParent(handle_);
  if (parent && (GetWindowLongW(handle_, GWL_STYLE) & WS_CHILD)) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

void Control::SetPlace(const Bounds& bounds) {
  design_place_ = bounds;
  PlaceWindow(ScaledToDpi(bounds, Dpi()));
}

void Control::MoveTo(int left, int top) {
  design_place_.left = left;
  design_place_.top = top;
  SetWindowPos(handle_, nullptr, Scaled(left), Scaled(top), 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
}

void Control::SetWidth(int width) {
  design_place_.width = width;
  SetWindowPos(handle_, nullptr, 0, 0, Scaled(width), Place().height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

void Control::PlaceWindow(const Bounds& bounds) {
  SetWindowPos(handle_, nullptr, bounds.left, bounds.top, bounds.width, bounds.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

int Control::Dpi() const { return form_ ? form_->DisplayDpi() : kDesignDpi; }

int Control::Scaled(int value) const { return ScaledToDpi(value, Dpi()); }

void Control::FollowDpi() {
  PlaceWindow(ScaledToDpi(design_place_, Dpi()));
  SetFont(FontAtDpi(design_font_, Dpi()));
}

std::string Control::Text() const {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(handle_)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(handle_, text.data(), static_cast<int>(text.size()))));
  return host::win32::Utf8(text);
}

void Control::SetText(std::string_view text) { SetWindowTextW(handle_, host::win32::Wide(text).c_str()); }

bool Control::Enabled() const { return IsWindowEnabled(handle_) != FALSE; }

void Control::SetEnabled(bool enabled) { EnableWindow(handle_, enabled ? TRUE : FALSE); }

void Control::SetFont(FontHandle font) {
  font_ = font;
  SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void Control::SetDesignFont(FontHandle font) {
  design_font_ = font;
  SetFont(FontAtDpi(font, Dpi()));
}

void Control::Focus() { SetFocus(handle_); }

bool Control::HasFocus() const { return GetFocus() == handle_; }

}  // namespace winforms
