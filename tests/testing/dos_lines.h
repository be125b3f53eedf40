#pragma once
// Builds DOS text for control-file fixtures: every line followed by carriage return and line feed.

#include <string>
#include <vector>

namespace testing_support {

inline std::string DosLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

}  // namespace testing_support
