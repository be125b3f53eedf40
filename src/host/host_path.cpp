/*
 * Makes typed paths absolute and tidies absolute ones. Absolute tries the host's own rules first
 * and joins to the current directory last; Normalized works purely on the text, so it does not
 * follow links.
 */
#include "host/host_path.h"

#include <optional>
#include <vector>

#ifdef _WIN32
#include "windows/host_path.inc"
#else
#include "unix/host_path.inc"
#endif

namespace host {

std::string Absolute(std::string_view typed, std::string_view current_directory) {
  if (typed.empty()) return std::string(current_directory);
  const std::string path = WithHostDelimiters(typed);
  // Comes before the IsAbsolute test, which would return a path unchanged even where the host's
  // rules rewrite it.
  if (std::optional<std::string> absolute = HostAbsolute(path, current_directory)) return *absolute;
  if (IsAbsolute(path)) return path;
  return Join(current_directory, path);
}

std::string Normalized(std::string_view absolute_path) {
  const std::size_t root_length = RootLength(absolute_path);
  const std::string root = root_length > 0 ? std::string(absolute_path.substr(0, root_length)) : std::string(1, kDelimiter);
  std::vector<std::string_view> parts;
  std::size_t start = root_length;
  // A trailing delimiter gives one last empty part, which is dropped.
  while (start <= absolute_path.size()) {
    std::size_t end = absolute_path.find_first_of(kDelimiters, start);
    if (end == std::string_view::npos) end = absolute_path.size();
    const std::string_view part = absolute_path.substr(start, end - start);
    if (part == "..") {
      // At the root ".." has nothing to remove: "/a/../../b" becomes "/b".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out = root;
  for (std::string_view part : parts) out = Join(out, part);
  return out;
}

std::string DefaultDestination() { return Join(DefaultDestinationParent(), "KELVANE"); }

}  // namespace host
