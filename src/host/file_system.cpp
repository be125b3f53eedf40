#include "host/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>

#include "host/file_descriptor.h"
#include "host/file_placement.h"
#include "host/host_path.h"

namespace fs_layer {
namespace {

using FreeSpaceProvider = std::function<std::optional<std::uint64_t>(std::string_view)>;

FreeSpaceProvider& FreeSpaceOverride() {
  static FreeSpaceProvider provider;
  return provider;
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

bool EntryExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The directory a listing or a lookup reads: "." for the empty prefix of a relative path.
std::string DirectoryForListing(const std::string& prefix) { return prefix.empty() ? "." : prefix; }

// The entry of Directory whose name equals Name ignoring ASCII case, the first in byte order.
std::optional<std::string> FindIgnoringCase(const std::string& directory, std::string_view name) {
  DirHandle dir(opendir(DirectoryForListing(directory).c_str()));
  if (!dir) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* entry = readdir(dir.get())) {
    std::string_view candidate(entry->d_name);
    if (!EqualsIgnoringCase(candidate, name)) continue;
    if (!best || candidate < *best) best = std::string(candidate);
  }
  return best;
}

// Splits a path at its last delimiter: the directory part (with the delimiter when it is the
// root) and the last component.
std::pair<std::string, std::string> SplitLast(std::string_view path) {
  std::size_t slash = path.rfind(host::kDelimiter);
  if (slash == std::string_view::npos) return {std::string(), std::string(path)};
  std::string directory(path.substr(0, slash == 0 ? 1 : slash));
  return {directory, std::string(path.substr(slash + 1))};
}

bool CopyContents(int from, int to) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ReadSome(from, buffer, sizeof buffer);
    if (got < 0) return false;
    if (got == 0) return true;
    if (!WriteAll(to, buffer, static_cast<std::size_t>(got))) return false;
  }
}

}  // namespace

std::string ResolvePath(std::string_view path) {
  std::string exact(path);
  if (exact.empty() || EntryExists(exact)) return exact;
  // Usually only the last component is missing, so the parent is tried exactly before any listing.
  auto [directory_part, name] = SplitLast(path);
  const std::string directory = directory_part.empty() ? std::string() : ResolvePath(directory_part);
  const std::string joined = host::Join(directory, name);
  if (name.empty() || name == "." || name == "..") return joined;
  if (joined != exact && EntryExists(joined)) return joined;
  // A directory that does not exist lists nothing, so the rest of the path stays as given.
  std::optional<std::string> match = FindIgnoringCase(directory, name);
  return match ? host::Join(directory, *match) : joined;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

namespace {

// Calls Visit with the directory listed and each entry whose name matches the last component of
// Spec, "." and ".." aside.
void ForEachMatchingEntry(std::string_view spec,
                          const std::function<void(const std::string& directory, const dirent& entry)>& visit) {
  auto [directory_part, pattern] = SplitLast(spec);
  const std::string directory = DirectoryForListing(ResolvePath(directory_part));
  DirHandle dir(opendir(directory.c_str()));
  if (!dir) return;
  while (dirent* entry = readdir(dir.get())) {
    const std::string_view name(entry->d_name);
    if (name != "." && name != ".." && WildcardMatch(pattern, name)) visit(directory, *entry);
  }
}

}  // namespace

std::vector<DirEntry> ListMatching(std::string_view spec, ListDirectories directories) {
  std::vector<DirEntry> out;
  ForEachMatchingEntry(spec, [&](const std::string& directory, const dirent& entry) {
    const std::string_view name(entry.d_name);
    const std::string full = host::Join(directory, name);
    struct stat st;
    if (stat(full.c_str(), &st) != 0) return;  // A dangling link names nothing.
    DirEntry item;
    item.name = std::string(name);
    item.is_directory = S_ISDIR(st.st_mode);
    if (item.is_directory && directories == ListDirectories::kExclude) return;
    item.is_hidden = name.front() == '.';
    item.is_read_only = access(full.c_str(), W_OK) != 0;
    item.size = static_cast<std::uint64_t>(st.st_size);
    out.push_back(std::move(item));
  });
  std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return out;
}

std::vector<std::string> ListMatchingFileNames(std::string_view spec) {
  std::vector<std::string> out;
  ForEachMatchingEntry(spec, [&](const std::string& directory, const dirent& entry) {
    if (entry.d_type == DT_DIR) return;
    if (entry.d_type != DT_REG) {
      struct stat st;
      if (stat(host::Join(directory, entry.d_name).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return;
    }
    out.emplace_back(entry.d_name);
  });
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<std::uint64_t> FreeSpace(std::string_view directory) {
  if (FreeSpaceOverride()) return FreeSpaceOverride()(directory);
  struct statvfs info;
  const std::string resolved = DirectoryForListing(ResolvePath(directory));
  if (statvfs(resolved.c_str(), &info) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_frsize);
}

void SetFreeSpaceProvider(FreeSpaceProvider provider) { FreeSpaceOverride() = std::move(provider); }

std::string CurrentDirectory() {
  std::string buffer(256, '\0');
  for (;;) {
    if (getcwd(buffer.data(), buffer.size())) return std::string(buffer.c_str());
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
}

bool ChangeDirectory(std::string_view path) {
  if (path.empty()) return false;
  return chdir(ResolvePath(path).c_str()) == 0;
}

bool MakeDirectory(std::string_view path) {
  if (path.empty()) return false;
  return mkdir(ResolvePath(path).c_str(), 0777) == 0;
}

bool RemoveDirectory(std::string_view path) {
  if (path.empty()) return false;
  return rmdir(ResolvePath(path).c_str()) == 0;
}

int FileCreationError(std::string_view directory) {
  const std::string resolved = ResolvePath(directory);
  // An unnamed file leaves nothing behind in the directory, even when the run is killed here.
  const int unnamed = open(resolved.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0600);
  if (unnamed >= 0) {
    close(unnamed);
    return 0;
  }
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
  std::string probe = host::Join(resolved, ".setup-probe-XXXXXX");
  const int fd = mkostemp(probe.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  close(fd);
  unlink(probe.c_str());
  return 0;
}

bool SyncFileSystem(std::string_view path) {
  if (path.empty()) return false;
  FileDescriptor fd(open(ResolvePath(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd.get() >= 0 && syncfs(fd.get()) == 0;
}

bool IsEnterableDirectory(std::string_view path) {
  if (path.empty()) return false;
  const std::string resolved = ResolvePath(path);
  struct stat st;
  return stat(resolved.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(resolved.c_str(), X_OK) == 0;
}

bool Exists(std::string_view path) { return !path.empty() && EntryExists(ResolvePath(path)); }

bool CopyToResolvedPath(std::string_view source, const std::string& target_path, bool fail_if_exists) {
  struct stat source_stat;
  FileDescriptor in = OpenRegularFileForReading(ResolvePath(source), &source_stat);
  if (in.get() < 0) return false;

  const bool target_exists = EntryExists(target_path);
  if (fail_if_exists && target_exists) return false;

  std::string temp;
  FileDescriptor out(CreateTemporaryFile(host::DirectoryOf(target_path), "", temp));
  if (out.get() < 0) return false;
  if (!CopyContents(in.get(), out.get()) || fchmod(out.get(), source_stat.st_mode & 0777) != 0) {
    out.Close();
    unlink(temp.c_str());
    return false;
  }
  // A file that takes an existing one's place must be on disk before the old one goes.
  PlacementOptions placement;
  placement.if_target_exists = fail_if_exists ? IfTargetExists::kFail : IfTargetExists::kReplace;
  placement.sync_file = target_exists;
  placement.sync_directory = false;
  return PlaceTemporaryFile(out, temp, target_path, placement) == PlacementStep::kDone;
}

bool CopyFile(std::string_view source, std::string_view target, bool fail_if_exists) {
  if (source.empty() || target.empty()) return false;
  return CopyToResolvedPath(source, ResolvePath(target), fail_if_exists);
}

bool DeleteFile(std::string_view path) {
  if (path.empty()) return false;
  return unlink(ResolvePath(path).c_str()) == 0;
}

bool CopyPermissionBits(std::string_view from, std::string_view to) {
  struct stat from_stat {}, to_stat {};
  const std::string to_path = ResolvePath(to);
  if (stat(ResolvePath(from).c_str(), &from_stat) != 0 || !S_ISREG(from_stat.st_mode)) return false;
  if (lstat(to_path.c_str(), &to_stat) != 0 || !S_ISREG(to_stat.st_mode)) return false;
  return chmod(to_path.c_str(), from_stat.st_mode & 0777) == 0;
}

bool RenameFile(std::string_view from, std::string_view to) {
  if (from.empty() || to.empty()) return false;
  return rename(ResolvePath(from).c_str(), ResolvePath(to).c_str()) == 0;
}

std::optional<std::string> ReadFile(std::string_view path) {
  if (path.empty()) return std::nullopt;
  FileDescriptor in(open(ResolvePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));  // never waits on a FIFO
  if (in.get() < 0) return std::nullopt;
  std::string contents;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ReadSome(in.get(), buffer, sizeof buffer);
    if (got < 0) return std::nullopt;
    if (got == 0) return contents;
    contents.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace fs_layer
