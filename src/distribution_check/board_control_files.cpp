/*
 * Loads the *.ctl files of a directory into memory and writes such a set out to a directory again.
 */
#include "distribution_check/board_control_files.h"

#include "host/file_system.h"
#include "host/host_path.h"
#include "host/replacement_file.h"
#include "support/text_utils.h"

BoardControlFiles ReadBoardControlFiles(std::string_view directory) {
  BoardControlFiles files;
  for (const host::DirEntry& entry :
       host::ListMatching(host::Join(directory, "*.ctl"), host::ListDirectories::kExclude)) {
    const std::optional<std::string> bytes = host::ReadFile(host::Join(directory, entry.name));
    // A file that cannot be read is simply absent from the result.
    if (bytes) files[UpperStr(entry.name)] = {entry.name, *bytes};
  }
  return files;
}

bool WriteBoardControlFiles(const BoardControlFiles& files, std::string_view directory) {
  for (const auto& [key, file] : files) {
    ReplacementFile out(host::Join(directory, file.name), "control.$$$");
    // Stops at the first failure; files committed before it stay written.
    if (!out.Write(file.bytes) || !out.Commit()) return false;
  }
  return true;
}
