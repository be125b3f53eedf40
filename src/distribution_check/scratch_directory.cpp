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
