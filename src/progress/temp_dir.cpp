#include "progress/temp_dir.h"

#include <chrono>
#include <optional>
#include <thread>


#include <cstdio>
#include <sstream>

#include "installation/temporary_names.h"
#include "host/file_system.h"
#include "host/host_path.h"
#include "host/process.h"
#include "support/bounded_string.h"

namespace {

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
    if (!fs_layer::Exists(candidate)) return std::nullopt;
  }
  return std::nullopt;
}

// True when the marker names a process that is gone; a marker that cannot be read names none.
bool OwnerIsGone(std::string_view marker) {
  std::istringstream fields{std::string(marker)};
  long pid = 0;
  std::string start_time;
  if (!(fields >> pid >> start_time) || pid <= 0) return false;
  return host::ProcessStartTag(pid) != start_time;
}

}  // namespace

std::string OwnerMarkerText() {
  const long pid = static_cast<long>(host::CurrentProcessId());
  return std::to_string(pid) + " " + host::ProcessStartTag(pid) + "\n";
}

void RemoveAbandonedTempDirs(std::string_view parent) {
  for (const fs_layer::DirEntry& entry :
       fs_layer::ListMatching(host::Join(parent, "TMP*"), fs_layer::ListDirectories::kInclude)) {
    if (!entry.is_directory) continue;
    const std::string directory = host::Join(parent, entry.name);
    const auto marker = fs_layer::ReadFile(host::Join(directory, kTempDirMarker));
    if (!marker || !OwnerIsGone(*marker)) continue;
    for (const fs_layer::DirEntry& file :
         fs_layer::ListMatching(host::Join(directory, "*"), fs_layer::ListDirectories::kExclude)) {
      if (file.name != kTempDirMarker) fs_layer::DeleteFile(host::Join(directory, file.name));
    }
    // The marker goes last, so a removal that is itself interrupted is finished by the next run.
    fs_layer::DeleteFile(host::Join(directory, kTempDirMarker));
    fs_layer::RemoveDirectory(directory);
  }
}

bool CreateTempDir(InstallState& state, const std::function<std::string()>& next_tag) {
  state.TempDir = "";
  state.TempDirCreated = false;
  auto made = MakeTaggedDirectory(state.SourceDir, next_tag);
  if (!made) made = MakeTaggedDirectory(host::SystemTempDirectory(), next_tag);
  if (!made) return false;
  // Written before anything is unpacked, so a run killed at any later point leaves a directory
  // that the next run recognises as its own to remove.
  // The marker takes its name complete, so a marker that is there always names its run.
  const std::string marker = host::Join(*made, kTempDirMarker);
  const std::string unnamed = marker + ".new";
  FILE* out = std::fopen(unnamed.c_str(), "wx");
  const std::string text = OwnerMarkerText();
  bool marked = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
  if (out) marked = std::fclose(out) == 0 && marked;
  marked = marked && fs_layer::RenameFile(unnamed, marker);
  if (!marked) {
    fs_layer::DeleteFile(unnamed);
    fs_layer::RemoveDirectory(*made);
    return false;
  }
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
  state.TempDirCreated = false;
}
