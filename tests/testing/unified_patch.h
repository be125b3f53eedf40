#pragma once
// Applies a unified diff to a list of lines, checking every context and removed line, so that a
// test can prove that a diff it was shown turns the old lines into the new ones.

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

/// The lines after the hunks of Diff (starting at its "--- " line; more files' diffs may follow,
/// only the first is applied); nullopt when the diff does not fit Lines.
inline std::optional<std::vector<std::string>> ApplyUnifiedDiff(const std::vector<std::string>& lines,
                                                                const std::vector<std::string>& diff) {
  std::vector<std::string> out;
  std::size_t at = 0;  // next line of Lines not yet copied
  std::size_t i = 0;
  if (diff.size() < 2 || diff[0].rfind("--- ", 0) != 0 || diff[1].rfind("+++ ", 0) != 0) return std::nullopt;
  for (i = 2; i < diff.size() && diff[i].rfind("@@ -", 0) == 0;) {
    std::size_t start = std::stoul(diff[i].substr(4));
    std::size_t count = 1;
    if (const auto comma = diff[i].find(','); comma != std::string::npos && comma < diff[i].find(' ', 4))
      count = std::stoul(diff[i].substr(comma + 1));
    const std::size_t first = count == 0 ? start : start - 1;
    if (first < at || first > lines.size()) return std::nullopt;
    out.insert(out.end(), lines.begin() + static_cast<long>(at), lines.begin() + static_cast<long>(first));
    at = first;
    for (++i; i < diff.size() && !diff[i].empty() && (diff[i][0] == ' ' || diff[i][0] == '-' || diff[i][0] == '+'); ++i) {
      if (diff[i][0] == '+') {
        out.push_back(diff[i].substr(1));
        continue;
      }
      if (at >= lines.size() || lines[at] != diff[i].substr(1)) return std::nullopt;
      if (diff[i][0] == ' ') out.push_back(lines[at]);
      ++at;
    }
  }
  out.insert(out.end(), lines.begin() + static_cast<long>(at), lines.end());
  return out;
}

}  // namespace testing_support
