#pragma once
// A utilities archive large enough that unpacking it takes a while: long enough for a test to
// signal the run, or a second run to find the first one busy.

#include <string>
#include <vector>

#include "zip/zip_writer.h"

namespace testing_support {

/// 3000 members of 4096 bytes each that do not compress (TOOL0.EXE ... TOOL2999.EXE).
inline std::vector<ZipMember> ManyUtilities() {
  std::vector<ZipMember> members;
  unsigned state = 12345;
  for (int i = 0; i < 3000; ++i) {
    std::string data(4096, '\0');
    for (char& c : data) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
    members.push_back({"TOOL" + std::to_string(i) + ".EXE", data});
  }
  return members;
}

}  // namespace testing_support
