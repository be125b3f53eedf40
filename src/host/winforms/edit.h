#pragma once
// Edit boxes: a one-line edit without a length limit, and the read-only memo that keeps a log.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/winforms/control.h"

namespace winforms {

class Edit : public Control {
 public:
  Edit(Control& parent, std::string name, std::string_view text, const Bounds& bounds);

  /// Called whenever the text changes: typed, pasted or set.
  std::function<void()> on_change;

  void Notified(int code) override;
};

/// A read-only, multi-line edit box with a vertical scroll bar, on the window colour.
class Memo : public Control {
 public:
  Memo(Control& parent, std::string name, std::string_view first_line, const Bounds& bounds);
  ~Memo() override;

  /// Appends Line as the last line and scrolls it into view.
  void AddLine(std::string_view line);
  std::vector<std::string> Lines() const;
  bool ReadOnly() const;

  BrushHandle Colours(ContextHandle context) override;
};

}  // namespace winforms
