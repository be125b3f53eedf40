#include "fuzz_scratch.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string& ScratchPath() {
  static std::string path;
  return path;
}

void RemoveScratchDirectory() {
  std::error_code ec;
  std::filesystem::remove_all(ScratchPath(), ec);
}

}  // namespace

const std::string& FreshScratchDirectory() {
  static const std::string& directory = [] () -> const std::string& {
    std::string templ = std::filesystem::is_directory("/dev/shm") ? "/dev/shm/kelvane-fuzz-XXXXXX"
                                                                  : "/tmp/kelvane-fuzz-XXXXXX";
    if (!mkdtemp(templ.data())) std::abort();
    ScratchPath() = templ;
    std::atexit(RemoveScratchDirectory);
    return ScratchPath();
  }();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(directory, ec))
    std::filesystem::remove_all(entry.path(), ec);
  return directory;
}

void WriteScratchFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadScratchFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}
