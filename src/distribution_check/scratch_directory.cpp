/*
 * Makes a uniquely named directory for a check, links a distribution's files into subdirectories
 * of it on request, and deletes the whole tree with the object.
 */
#include "distribution_check/scratch_directory.h"

#include <filesystem>

#include "host/file_system.h"
#include "host/host_path.h"

ScratchDirectory::ScratchDirectory() {
  if (auto made = fs_layer::MakeUniqueDirectory(host::SystemTempDirectory(), "setup-check-")) path_ = *made;
}

ScratchDirectory::~ScratchDirectory() {
  if (path_.empty()) return;
  // With an error code remove_all reports a failed removal here; an exception leaving the
  // destructor would end the program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDirectory::LinkDistribution(const std::string& source, const std::string& name) const {
  const std::string directory = host::Join(path_, name);
  std::error_code error;
  // create_directory is false for an existing directory too, so each Name works once.
  if (path_.empty() || !std::filesystem::create_directory(directory, error)) return {};
  for (const auto& entry : std::filesystem::directory_iterator(source, error)) {
    if (!entry.is_regular_file(error)) continue;
    if (!fs_layer::MakeReadingLink(entry.path().string(), host::Join(directory, entry.path().filename().string())))
      return {};
  }
  return error ? std::string() : directory;
}
