#pragma once
// A drop-down list: one of its items, no free text.

#include <string>
#include <string_view>
#include <vector>

#include "host/winforms/control.h"

namespace winforms {

class DropDownList : public Control {
 public:
  /// Bounds give the closed list's place and size: the height of its selection field follows
  /// from it, and the opened list shows every item.
  DropDownList(Control& parent, std::string name, const Bounds& bounds, const std::vector<std::string>& items);

  int Count() const;
  std::string Item(int index) const;
  /// The selected item's index, -1 when none is.
  int SelectedIndex() const;
  void Select(int index);
  /// Selects the item Text; false (selection unchanged) when there is none.
  bool SelectText(std::string_view text);
  std::string SelectedText() const;

  void FollowDpi() override;

 private:
  /// The font narrowed where an item would not fit the selection field, and the field's height.
  void FitItems();

  int closed_height_;  ///< pixels at 96 DPI
};

}  // namespace winforms
