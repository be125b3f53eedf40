#include "distribution_check/scratch_directory.h"

#include <stdlib.h>

#include <filesystem>

#include "platform/host_path.h"

ScratchDirectory::ScratchDirectory() {
  std::string pattern = host::Join(host::SystemTempDirectory(), "setup-check-XXXXXX");
  if (mkdtemp(pattern.data())) path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDirectory::LinkDistribution(const std::string& source, const std::string& name) const {
  const std::string directory = host::Join(path_, name);
  std::error_code error;
  if (path_.empty() || !std::filesystem::create_directory(directory, error)) return {};
  for (const auto& entry : std::filesystem::directory_iterator(source, error)) {
    if (!entry.is_regular_file(error)) continue;
    std::filesystem::create_symlink(entry.path(), host::Join(directory, entry.path().filename().string()), error);
    if (error) return {};
  }
  return error ? std::string() : directory;
}
