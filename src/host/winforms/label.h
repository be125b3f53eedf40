#pragma once
// A label: text on the form's background, placed by its top-left corner and sized by its
// caption, or given a fixed size with its lines centred.

#include <optional>
#include <string>
#include <string_view>

#include "host/winforms/control.h"

namespace winforms {

class Label : public Control {
 public:
  /// A label as large as its caption. With Room (pixels at 96 DPI), the label takes Room, and a caption
  /// wider than that (in a face the system put in place of the designed one) is set narrower, so
  /// it ends before the control beside it.
  Label(Control& parent, std::string name, std::string_view caption, int left, int top, int room = 0);
  /// A label of a fixed size, each line of its caption centred.
  Label(Control& parent, std::string name, std::string_view caption, const Bounds& bounds, FontHandle font);

  /// Sets the caption; a label sized by its caption takes the new caption's size.
  void SetCaption(std::string_view caption);
  /// The colour of the caption, 0x00BBGGRR.
  void SetTextColour(unsigned long colour) { text_colour_ = colour; }
  std::optional<unsigned long> TextColour() const { return text_colour_; }

  BrushHandle Colours(ContextHandle context) override;
  void FollowDpi() override;

 private:
  /// The font set narrower where the caption would not fit its room (or a fixed label's width).
  void FitFont();
  /// A label sized by its caption takes the caption's size.
  void FitCaption();

  bool fits_caption_;
  int room_ = 0;
  std::optional<unsigned long> text_colour_;
};

}  // namespace winforms
