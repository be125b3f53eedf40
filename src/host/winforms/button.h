#pragma once
// Push buttons and radio buttons; "&" in a caption marks the accelerator letter.

#include <functional>
#include <string>
#include <string_view>

#include "host/winforms/control.h"

namespace winforms {

class Button : public Control {
 public:
  /// A push button that Tab reaches, unless TabStop is off.
  Button(Control& parent, std::string name, std::string_view caption, const Bounds& bounds, bool tab_stop = true);

  /// Called when the button is pressed: clicked, its accelerator, Enter or Space.
  std::function<void()> on_click;

  void Notified(int code) override;
};

class RadioButton : public Control {
 public:
  /// The first button of a group starts it (the arrow keys move within a group).
  RadioButton(Control& parent, std::string name, std::string_view caption, const Bounds& bounds, bool first_of_group);

  bool Checked() const;
  void SetChecked(bool checked);

  /// Called when the user chooses the button.
  std::function<void()> on_click;

  void Notified(int code) override;
};

}  // namespace winforms
