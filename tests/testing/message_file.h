#pragma once
// A main message file for fixtures: its header is the installed release.

#include <string>

namespace testing_support {

/// A message file whose header carries Header, followed by Body.
inline std::string MessageFile(const std::string& header, const std::string& body) {
  return std::string(1, static_cast<char>(header.size())) + header + std::string(50, ' ') + body;
}

}  // namespace testing_support
