#include "progress/temp_dir.h"

#include <chrono>
#include <optional>
#include <thread>
#include <cerrno>
#include <sstream>
#include <vector>

#include "installation/temporary_names.h"
#include "host/file.h"
#include "host/file_system.h"
#include "host/host_path.h"
#include "host/process.h"
#include "support/bounded_string.h"

namespace {

// A wait uses up an attempt too: a tag that never changes gives one creation try and 999 waits.
constexpr int kMaxAttempts = 1000;

// A directory is made under a name of its own: "TMP." followed by the process id and start time
// of the run that makes it, which tells the next run whose it is before its marker is written.
// Only with the marker inside does it take its tagged name.
constexpr std::string_view kStagingSeparator = ".";

std::string StagingName(std::int64_t pid, std::string_view start_time) {
  return std::string(kTempDirPrefix) + std::string(kStagingSeparator) + std::to_string(pid) +
         std::string(kStagingSeparator) + std::string(start_time);
}

// Removes the files of a temporary directory, its marker last, then the directory.
bool RemoveInPlace(const std::string& directory) {
  for (const host::DirEntry& file :
       host::ListMatching(host::Join(directory, "*"), host::ListDirectories::kExclude)) {
    if (file.name != kTempDirMarker) host::DeleteFile(host::Join(directory, file.name));
  }
  host::DeleteFile(host::Join(directory, kTempDirMarker));
  return host::RemoveDirectory(directory);
}

bool WriteMarker(const std::string& directory) {
  host::File out = host::CreateNewFile(host::Join(directory, kTempDirMarker), 0666);
  const std::string text = OwnerMarkerText();
  const bool written = out.IsOpen() && out.WriteAll(text.data(), text.size());
  return out.Close() && written;
}

// Makes the marked directory under its own name, then gives it the first free tagged name. The
// tag repeats until the clock moves on, so a repeated tag waits a millisecond.
std::optional<std::string> MakeTaggedDirectory(std::string_view parent, const std::function<std::string()>& next_tag) {
  const std::string staging = host::Join(parent, StagingName(host::CurrentProcessId(), OwnerStartTime()));
  if (host::Exists(staging)) RemoveInPlace(staging);  // this process's own, from an earlier attempt
  if (!host::MakeDirectory(staging)) return std::nullopt;
  if (!WriteMarker(staging)) {
    RemoveInPlace(staging);
    return std::nullopt;
  }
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
    if (host::RenameToNewName(staging, candidate)) return candidate;
    if (errno != EEXIST && errno != ENOTEMPTY) break;
  }
  RemoveInPlace(staging);
  return std::nullopt;
}

// The process id and start time that a directory made under its own name carries in that name,
// as a marker's text; "" for any other name.
std::string OwnerInName(std::string_view name) {
  const std::string prefix = std::string(kTempDirPrefix) + std::string(kStagingSeparator);
  if (!name.starts_with(prefix)) return "";
  name.remove_prefix(prefix.size());
  const std::size_t separator = name.find(kStagingSeparator);
  if (separator == std::string_view::npos) return "";
  return std::string(name.substr(0, separator)) + " " + std::string(name.substr(separator + 1));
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

std::string OwnerStartTime() { return host::ProcessStartTag(host::CurrentProcessId()); }

std::string OwnerMarkerText() { return std::to_string(host::CurrentProcessId()) + " " + OwnerStartTime() + "\n"; }

bool MarkerOwnerIsGone(std::string_view marker) { return OwnerIsGone(marker); }

bool RemoveTempDirectory(const std::string& directory) {
  // Under this run's own name a removal that is cut short leaves nothing the next run cannot
  // tell as a killed run's, marker or not.
  const std::string own = host::Join(host::DirectoryOf(directory), StagingName(host::CurrentProcessId(), OwnerStartTime()));
  if (directory == own || !host::RenameToNewName(directory, own)) return RemoveInPlace(directory);
  if (RemoveInPlace(own)) return true;
  // What stays (a directory that was put in it) stays under the name it had.
  host::RenameToNewName(own, directory);
  return false;
}

std::vector<std::string> RemoveAbandonedTempDirs(std::string_view parent) {
  std::vector<std::string> removed;
  for (const host::DirEntry& entry :
       host::ListMatching(host::Join(parent, "TMP*"), host::ListDirectories::kInclude)) {
    if (!entry.is_directory) continue;
    const std::string directory = host::Join(parent, entry.name);
    // One still under its own name says whose it is in that name, marker or not.
    std::optional<std::string> owner = OwnerInName(entry.name);
    if (owner->empty()) owner = host::ReadFile(host::Join(directory, kTempDirMarker));
    if (!owner || !OwnerIsGone(*owner)) continue;
    if (RemoveTempDirectory(directory)) removed.push_back(directory);
  }
  return removed;
}

bool CreateTempDir(InstallState& state, const std::function<std::string()>& next_tag) {
  state.TempDir = "";
  state.TempDirCreated = false;
  // The directory takes its name with its marker inside, so a run killed at any point leaves
  // nothing that the next run does not recognise as its own to remove.
  auto made = MakeTaggedDirectory(state.SourceDir, next_tag);
  if (!made) made = MakeTaggedDirectory(host::SystemTempDirectory(), next_tag);
  if (!made) return false;
  state.TempDir = *made;
  state.TempDirCreated = true;
  return true;
}

void ClearTempDir(InstallState& state) {
  if (!state.TempDirCreated) return;
  RemoveTempDirectory(state.TempDir.str());
  state.TempDirCreated = false;
}

void AbortInstallation(InstallState& state, const std::function<void(std::string_view)>& show) {
  show(kInstallationAborted);
  ClearTempDir(state);
}
