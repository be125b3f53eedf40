#include "fuzz_scratch.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    // /dev/shm may exist without being writable (a chroot, a sandbox): then the system's
    // temporary directory serves.
    std::string templ = "/dev/shm/kelvane-fuzz-XXXXXX";
    if (!mkdtemp(templ.data())) {
      std::error_code ec;
      const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
      templ = (ec ? std::filesystem::path("/tmp") : temp) / "kelvane-fuzz-XXXXXX";
      if (!mkdtemp(templ.data())) {
        // Not a finding: the fuzzing cannot start here. _Exit keeps libFuzzer from recording it
        // as a crashing input.
        std::fprintf(stderr, "%s %s: %s\n", kFuzzSetupProblem, templ.c_str(), std::strerror(errno));
        std::_Exit(kFuzzSetupProblemStatus);
      }
    }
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
