#include "host/winforms/button.h"

#include <windows.h>

namespace winforms {

Button::Button(Control& parent, std::string name, std::string_view caption, const Bounds& bounds, bool tab_stop)
    : Control(parent, std::move(name), {L"BUTTON", caption, BS_PUSHBUTTON | (tab_stop ? WS_TABSTOP : 0UL), 0, bounds}) {}

void Button::Notified(int code) {
  if (code == BN_CLICKED && on_click) on_click();
}

RadioButton::RadioButton(Control& parent, std::string name, std::string_view caption, const Bounds& bounds,
                         bool first_of_group)
    : Control(parent, std::move(name),
              {L"BUTTON", caption, BS_AUTORADIOBUTTON | WS_TABSTOP | (first_of_group ? WS_GROUP : 0UL), 0, bounds}) {}

bool RadioButton::Checked() const { return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void RadioButton::SetChecked(bool checked) {
  SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void RadioButton::Notified(int code) {
  if (code == BN_CLICKED && on_click) on_click();
}

}  // namespace winforms
