#pragma once
// What the caller of the update script may learn, and decide, as the script changes control files.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

struct UpdateScriptWatch {
  /// Before a control file (its path as found) is replaced by its edited copy, Contents; false
  /// leaves it as it was, and the run reports that it was not changed.
  std::function<bool(const std::string& path, std::string_view contents)> before_replace;
  /// After a control file was replaced, with the number of instructions carried out on it.
  std::function<void(const std::string& path, std::size_t count)> replaced;
  /// After instructions on a control file left its bytes as they were, so it was not replaced.
  std::function<void(const std::string& path)> left_as_it_was;
  /// An instruction that is not applied: its control file's name and why.
  std::function<void(std::string_view file_name, std::string_view reason)> not_applied;
  /// A version line that the script passes after the one it started from.
  std::function<void(std::string_view version)> version_line;
};
