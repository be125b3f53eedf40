/*
 * Checks release numbers and orders them without converting them to integers: both versions are
 * split into dotted groups, padded to equal length and compared group by group as text, so a group
 * of many digits cannot overflow.
 */
#include "demo/demo_release.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The dotted groups without leading zeros, so that equal numbers compare equal as text.
std::vector<std::string> Groups(std::string_view version) {
  std::vector<std::string> groups;
  std::size_t start = 0;
  while (start <= version.size()) {
    std::size_t dot = version.find('.', start);
    if (dot == std::string_view::npos) dot = version.size();
    std::string_view group = version.substr(start, dot - start);
    while (group.size() > 1 && group.front() == '0') group.remove_prefix(1);
    groups.emplace_back(group);
    start = dot + 1;
  }
  return groups;
}

}  // namespace

bool IsDemoVersion(std::string_view version) {
  if (version.empty() || version.size() > 20) return false;
  bool digit_before = false;
  for (char c : version) {
    if (c >= '0' && c <= '9') {
      digit_before = true;
    } else if (c == '.' && digit_before) {
      digit_before = false;
    } else {
      return false;
    }
  }
  // False for a trailing dot, as in "1.", where no digit followed.
  return digit_before;
}

bool IsLaterRelease(std::string_view version, std::string_view than) {
  std::vector<std::string> a = Groups(version);
  std::vector<std::string> b = Groups(than);
  a.resize(std::max(a.size(), b.size()), "0");
  b.resize(a.size(), "0");
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Without leading zeros the longer group is the larger number, so 1.100 comes after 1.61; at
    // equal length, text order is number order.
    if (a[i].size() != b[i].size()) return a[i].size() > b[i].size();
    if (a[i] != b[i]) return a[i] > b[i];
  }
  return false;
}
