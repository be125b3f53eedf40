#pragma once
// A window that holds controls: the panel and the group box. Tab moves into it as into the
// form; what its controls report reaches their objects through it.

#include <string>
#include <string_view>

#include "host/winforms/control.h"

namespace winforms {

class Container : public Control {
 public:
  Container(Control& parent, std::string name, std::string_view caption, const Bounds& bounds);

  /// Draws the container's own frame and caption over its background.
  virtual void Paint(ContextHandle context) = 0;
};

/// A raised panel.
class Panel : public Container {
 public:
  Panel(Control& parent, std::string name, const Bounds& bounds);
  void Paint(ContextHandle context) override;
};

/// An etched frame with a caption (which may be empty) set in CaptionFont (one of FontOf's at 96
/// DPI, drawn at the form's DPI) at its top left.
class GroupBox : public Container {
 public:
  GroupBox(Control& parent, std::string name, std::string_view caption, const Bounds& bounds, FontHandle caption_font);
  void Paint(ContextHandle context) override;
  /// The caption's font at the form's DPI.
  FontHandle CaptionFont() const;

 private:
  FontHandle caption_font_;
};

}  // namespace winforms
