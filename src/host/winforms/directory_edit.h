#pragma once
// An edit box for a directory, with a "..." button beside the text that opens the shell's
// folder browser.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "host/winforms/button.h"
#include "host/winforms/container.h"
#include "host/winforms/edit.h"

namespace winforms {

class DirectoryEdit : public Container {
 public:
  /// BrowseTitle is the text the folder browser shows above its tree (may be empty).
  DirectoryEdit(Control& parent, std::string name, std::string browse_title, const Bounds& bounds);

  std::string Directory() const { return edit_.Text(); }
  void SetDirectory(std::string_view directory) { edit_.SetText(directory); }
  Edit& TextBox() { return edit_; }

  /// Opens the folder browser at the current text; a chosen folder replaces the text.
  void Browse();

  /// Called whenever the text changes: typed, chosen in the folder browser, or set.
  std::function<void()> on_change;

  void Paint(ContextHandle) override {}
  /// The edit box fills the control but for the square "..." button at its right.
  void ArrangeParts() override;

 private:
  std::string browse_title_;
  Edit edit_;
  Button browse_;
};

}  // namespace winforms
