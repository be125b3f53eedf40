#include "fuzz_scratch.h"

#include <stdlib.h>

#include <filesystem>

const std::string& FreshScratchDirectory() {
  static const std::string directory = [] {
    char templ[] = "/tmp/kelvane-fuzz-XXXXXX";
    return std::string(mkdtemp(templ));
  }();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(directory, ec))
    std::filesystem::remove_all(entry.path(), ec);
  return directory;
}
