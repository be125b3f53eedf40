/*
 * Works on stored names purely as text, taking both slashes as separators whatever the host uses.
 */
#include "zip/member_name.h"

namespace member_name {

// The result points into the caller's characters: "a\b/" gives "b", and a name of separators alone
// gives an empty view.
std::string_view BaseName(std::string_view stored) {
  while (!stored.empty() && (stored.back() == '/' || stored.back() == '\\')) stored.remove_suffix(1);
  const auto cut = stored.find_last_of("/\\");
  return cut == std::string_view::npos ? stored : stored.substr(cut + 1);
}

bool LeadsOutside(std::string_view stored) {
  if (stored.starts_with('/') || stored.starts_with('\\')) return true;
  if (stored.size() >= 2 && stored[1] == ':') return true;
  std::size_t start = 0;
  while (start <= stored.size()) {
    std::size_t end = stored.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = stored.size();
    // Only a whole component counts: "a/../b" is caught, "a..b" is not.
    if (stored.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace member_name
