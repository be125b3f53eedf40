/*
 * Creates and clears the run's scratch directory. TempDirCreated carries the ownership between the
 * two calls: it is set only after a directory was really made, and the clean-up does nothing
 * without it.
 */
#include "progress/temp_dir.h"

#include <chrono>
#include <optional>
#include <thread>

#include "installation/temporary_names.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "support/bounded_string.h"

namespace {

// A wait uses up an attempt too: a tag that never changes gives one creation try and 999 waits.
constexpr int kMaxAttempts = 1000;

// The tag repeats until the clock moves on, so a repeated tag waits a millisecond.
std::optional<std::string> MakeTaggedDirectory(std::string_view parent, const std::function<std::string()>& next_tag) {
  const std::string stem = CutAt(std::string(parent) + host::kDelimiter + std::string(kTempDirPrefix), 84);
  std::string previous_tag;
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    const std::string tag = next_tag();
    if (attempt > 0 && tag == previous_tag) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    previous_tag = tag;
    const std::string candidate = CutAt(stem + tag, Text::kCapacity);
    if (fs_layer::MakeDirectory(candidate)) return candidate;
    // A name that exists is taken, so the next tag is tried; if it does not exist, the parent
    // refuses new directories and more tags would not help.
    if (!fs_layer::Exists(candidate)) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

bool CreateTempDir(InstallState& state, const std::function<std::string()>& next_tag) {
  state.TempDir = "";
  state.TempDirCreated = false;
  auto made = MakeTaggedDirectory(state.SourceDir, next_tag);
  if (!made) made = MakeTaggedDirectory(host::SystemTempDirectory(), next_tag);
  if (!made) return false;
  state.TempDir = *made;
  state.TempDirCreated = true;
  return true;
}

void ClearTempDir(InstallState& state) {
  if (!state.TempDirCreated) return;
  const std::string temp_dir = state.TempDir.str();
  for (const fs_layer::DirEntry& entry :
       fs_layer::ListMatching(host::Join(temp_dir, "*"), fs_layer::ListDirectories::kExclude)) {
    if (!entry.is_directory) fs_layer::DeleteFile(host::Join(temp_dir, entry.name));
  }
  fs_layer::RemoveDirectory(temp_dir);
  // Cleared whatever the removal returned, so a second call does nothing.
  state.TempDirCreated = false;
}
