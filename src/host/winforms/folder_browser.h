#pragma once
// The shell's folder browser.

#include <optional>
#include <string>
#include <string_view>

#include "host/winforms/control.h"

namespace winforms {

/// Lets the user choose a folder, starting at Start; Title (may be empty) stands above the tree.
/// The chosen folder's path, or nullopt when the browser was cancelled.
std::optional<std::string> BrowseForFolder(const Control& owner, std::string_view title, std::string_view start);

}  // namespace winforms
