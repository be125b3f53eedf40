#include "host/winforms/directory_edit.h"

#include "host/winforms/folder_browser.h"

namespace winforms {

DirectoryEdit::DirectoryEdit(Control& parent, std::string name, std::string browse_title, const Bounds& bounds)
    : Container(parent, name, "", bounds),
      browse_title_(std::move(browse_title)),
      edit_(*this, name + ".Edit", "", {0, 0, bounds.width - bounds.height, bounds.height}),
      browse_(*this, name + ".Browse", "...", {bounds.width - bounds.height, 0, bounds.height, bounds.height},
              /*tab_stop=*/false) {
  edit_.on_change = [this] {
    if (on_change) on_change();
  };
  browse_.on_click = [this] { Browse(); };
  ArrangeParts();
}

void DirectoryEdit::ArrangeParts() {
  // Placed by the control's own size: scaled one by one, the parts' design places would end a
  // pixel past it.
  const Bounds own = Place();
  edit_.PlaceWindow({0, 0, own.width - own.height, own.height});
  browse_.PlaceWindow({own.width - own.height, 0, own.height, own.height});
}

void DirectoryEdit::Browse() {
  if (const auto chosen = BrowseForFolder(*this, browse_title_, Directory())) SetDirectory(*chosen);
}

}  // namespace winforms
