/*
 * Looks paths up ignoring case and runs file operations on what it finds. A path as typed goes
 * through ResolvePath first, and the result goes to a platform helper or is opened as a
 * host::File. The two listings share ForEachMatchingEntry, which filters names with WildcardMatch.
 * A copy is written to a temporary file that PlaceTemporaryFile then renames to the target.
 * SetFreeSpaceProvider and FreeSpace share one piece of state, the override function.
 */
#include "host/file_system.h"

#include <algorithm>
#include <cerrno>
#include <functional>

#include "host/directory_listing.h"
#include "host/file.h"
#include "host/file_placement.h"
#include "host/host_path.h"
#include "host/ascii.h"

#ifdef _WIN32
#include "windows/file_system.inc"
#else
#include "unix/file_system.inc"
#endif

namespace host {
namespace {

using FreeSpaceProvider = std::function<std::optional<std::uint64_t>(std::string_view)>;

// The provider lives in a function-local static, built on first use. An empty function tests
// false, which is how FreeSpace knows that no override is set.
FreeSpaceProvider& FreeSpaceOverride() {
  static FreeSpaceProvider provider;
  return provider;
}

// Asks for the status of the link itself, so a link whose target is missing still counts as an
// entry.
bool EntryExists(const std::string& path) { return host::LinkStatusOf(path).has_value(); }

// The directory a listing or a lookup reads: "." for the empty prefix of a relative path.
std::string DirectoryForListing(const std::string& prefix) { return prefix.empty() ? "." : prefix; }

// The entry of Directory whose name equals Name ignoring ASCII case, the first in byte order.
std::optional<std::string> FindIgnoringCase(const std::string& directory, std::string_view name) {
  // The smallest match is kept, so the result does not depend on the order of the listing: for
  // "readme", "README" wins over "Readme" because "E" sorts before "e".
  std::optional<std::string> best;
  host::ForEachEntry(DirectoryForListing(directory), [&](std::string_view candidate, host::ListedKind) {
    if (EqualsIgnoringAsciiCase(candidate, name) && (!best || candidate < *best)) best = std::string(candidate);
  });
  return best;
}

// Copies in pieces of up to 64 KiB. A read of 0 bytes is the end of the file and a negative one an
// error; after a failure the target may hold part of the data, which the caller has to remove.
bool CopyContents(host::File& from, host::File& to) {
  char buffer[1 << 16];
  for (;;) {
    const std::int64_t got = from.Read(buffer, sizeof buffer);
    if (got < 0) return false;
    if (got == 0) return true;
    if (!to.WriteAll(buffer, static_cast<std::size_t>(got))) return false;
  }
}

}  // namespace

// Works from the end of the path towards the root, then rebuilds it on the way back. With only
// "/data" stored, "/Data/New/x.txt" recurses down to "/Data", which the listing of "/" turns into
// "/data"; "New" and "x.txt" match nothing, so the result is "/data/New/x.txt".
std::string ResolvePath(std::string_view path) {
  std::string exact(path);
  if (exact.empty()) return exact;
  if (std::optional<std::string> stored = StoredSpelling(exact)) return *stored;
  // A root that does not answer (a drive without a disk) has nothing above it to look it up in.
  if (host::IsRoot(exact)) return exact;
  // Usually only the last component is missing, so the parent is tried exactly before any listing.
  auto [directory_part, name] = host::SplitLast(path);
  // An empty directory part stays empty so that a relative path stays relative; FindIgnoringCase
  // lists "." for it.
  const std::string directory = directory_part.empty() ? std::string() : ResolvePath(directory_part);
  const std::string joined = host::Join(directory, name);
  // These are not names to search for in a listing. An empty name comes from a trailing delimiter,
  // which Join keeps.
  if (name.empty() || name == "." || name == "..") return joined;
  // The parent's spelling has changed, so the joined path has not been tried yet. Trying it before
  // the listing lets an exact name win over one that differs in case.
  if (joined != exact)
    if (std::optional<std::string> stored = StoredSpelling(joined)) return *stored;
  // A directory that does not exist lists nothing, so the rest of the path stays as given.
  std::optional<std::string> match = FindIgnoringCase(directory, name);
  return match ? host::Join(directory, *match) : joined;
}

// Matches from left to right and goes back only to the latest star. For "*ab" and "aab", the star
// first takes nothing, "a" matches and "b" fails against the second "a"; the star then takes one
// character and "ab" matches the rest.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // The star is first tried with an empty run; its place and the name position are kept so the
      // run can grow later.
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      // Lets the latest star take one more character and retries the pattern after it. Earlier
      // stars need no retry, since the latest one can take up whatever a longer earlier run would.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Stars left over match an empty run, but anything else left needs a character: "a?" does not
  // match "a".
  return p == pattern.size();
}

namespace {

// Calls Visit with the directory listed and each entry whose name matches the last component of
// Spec, "." and ".." aside.
void ForEachMatchingEntry(
    std::string_view spec,
    const std::function<void(const std::string& directory, std::string_view name, host::ListedKind kind)>& visit) {
  // Only the last component is a pattern; the directory part is looked up as an ordinary path, so
  // wildcards in it are not expanded.
  const auto [directory_part, last] = host::SplitLast(spec);
  const std::string directory = DirectoryForListing(ResolvePath(directory_part));
  const std::string& pattern = last;  // clang 14 does not let a lambda capture a structured binding
  host::ForEachEntry(directory, [&](std::string_view name, host::ListedKind kind) {
    if (WildcardMatch(pattern, name)) visit(directory, name, kind);
  });
}

}  // namespace

std::vector<DirEntry> ListMatching(std::string_view spec, ListDirectories directories) {
  std::vector<DirEntry> out;
  ForEachMatchingEntry(spec, [&](const std::string& directory, std::string_view name, host::ListedKind) {
    const std::string full = host::Join(directory, name);
    // This status follows links, so size and kind are those of the file a link points to.
    const std::optional<host::FileStatus> status = host::StatusOf(full);
    if (!status) return;  // A dangling link names nothing.
    DirEntry item;
    item.name = std::string(name);
    item.is_directory = status->kind == host::EntryKind::kDirectory;
    if (item.is_directory && directories == ListDirectories::kExclude) return;
    item.is_hidden = name.front() == '.';
    item.is_read_only = !CanWrite(full);
    item.size = static_cast<std::uint64_t>(status->size);
    out.push_back(std::move(item));
  });
  // Sorted here because the result must not depend on the order in which the host lists entries.
  std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return out;
}

std::vector<std::string> ListMatchingFileNames(std::string_view spec) {
  std::vector<std::string> out;
  ForEachMatchingEntry(spec, [&](const std::string& directory, std::string_view name, host::ListedKind kind) {
    if (kind == host::ListedKind::kDirectory) return;
    // A link or an entry of unreported kind needs a status query to tell whether it leads to a
    // directory or to nothing. The other two kinds are settled without one, which saves a query
    // per entry.
    if (kind != host::ListedKind::kRegular) {
      const std::optional<host::FileStatus> status = host::StatusOf(host::Join(directory, name));
      if (!status || status->kind == host::EntryKind::kDirectory) return;
    }
    out.emplace_back(name);
  });
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<std::uint64_t> FreeSpace(std::string_view directory) {
  // The override receives the directory as the caller gave it, before any lookup.
  if (FreeSpaceOverride()) return FreeSpaceOverride()(directory);
  return FreeSpaceOf(DirectoryForListing(ResolvePath(directory)));
}

std::optional<std::uint64_t> AllocationUnit(std::string_view directory) {
  return AllocationUnitOf(DirectoryForListing(ResolvePath(directory)));
}

void SetFreeSpaceProvider(FreeSpaceProvider provider) { FreeSpaceOverride() = std::move(provider); }

// An empty path is refused before the lookup, which would return it unchanged; the directory and
// sync wrappers below that return bool do the same.
bool ChangeDirectory(std::string_view path) { return !path.empty() && ChangeTo(ResolvePath(path)); }

bool MakeDirectory(std::string_view path) { return !path.empty() && MakeOneDirectory(ResolvePath(path)); }

bool RemoveDirectory(std::string_view path) { return !path.empty() && RemoveEmptyDirectory(ResolvePath(path)); }

int FileCreationError(std::string_view directory) { return CreationErrorIn(ResolvePath(directory)); }

int WriteAccessError(std::string_view directory) { return AccessErrorIn(ResolvePath(directory)); }

bool SyncFileSystem(std::string_view path) { return !path.empty() && SyncFileSystemOf(ResolvePath(path)); }

bool IsEnterableDirectory(std::string_view path) {
  if (path.empty()) return false;
  const std::string resolved = ResolvePath(path);
  const std::optional<host::FileStatus> status = host::StatusOf(resolved);
  // The status follows links, so a link to a directory qualifies. Being a directory is not enough:
  // the process must also be able to enter it.
  return status && status->kind == host::EntryKind::kDirectory && CanEnter(resolved);
}

bool Exists(std::string_view path) { return !path.empty() && EntryExists(ResolvePath(path)); }

std::optional<host::EntryKind> KindOf(std::string_view path) {
  if (path.empty()) return std::nullopt;
  const std::optional<host::FileStatus> status = host::LinkStatusOf(ResolvePath(path));
  if (!status) return std::nullopt;
  return status->kind;
}

// Copies into a temporary file, sets owner and mode on it, then has it renamed, so the target's
// name never shows a half-written file. The target must already be looked up, because it is used
// here exactly as given.
bool CopyToResolvedPath(std::string_view source, const std::string& target_path, bool fail_if_exists) {
  host::FileStatus source_stat;
  host::File in = host::OpenRegularFileForReading(ResolvePath(source), &source_stat);
  if (!in.IsOpen()) return false;

  const bool target_exists = EntryExists(target_path);
  // This early test only saves the work of copying. A target that appears later is caught by kFail
  // in the placement.
  if (fail_if_exists && target_exists) return false;

  std::string temp;
  // The temporary file is made in the target's own directory, so the rename does not have to cross
  // file systems. The empty name asks for a unique one.
  host::File out = CreateTemporaryFile(host::DirectoryOf(target_path), "", temp);
  if (!out.IsOpen()) return false;
  // The owner comes before the mode because a change of owner can clear set-user-ID and
  // set-group-ID bits on POSIX hosts. Its result is not checked, so a process that may not give
  // files away can still copy.
  out.TakeOwnerOf(source_stat);
  if (!CopyContents(in, out) || !out.SetPermissionBits(source_stat.permission_bits)) {
    // Closed before the removal, since Windows can refuse to delete a file that is open.
    out.Close();
    DeleteExactPath(temp);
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
  // Looking up the target first means that copying to "readme.txt" beside an existing "README.TXT"
  // replaces that entry and keeps its spelling.
  return CopyToResolvedPath(source, ResolvePath(target), fail_if_exists);
}

bool DeleteFile(std::string_view path) {
  if (path.empty()) return false;
  return DeleteExactPath(ResolvePath(path));
}

bool CopyOwnerAndPermissions(std::string_view from, std::string_view to) {
  const std::string to_path = ResolvePath(to);
  const std::optional<host::FileStatus> from_stat = host::StatusOf(ResolvePath(from));
  if (!from_stat || from_stat->kind != host::EntryKind::kRegular) return false;
  // From may be a link to a regular file, but To may not: the status of the link itself is read
  // here, so a link fails the kind test.
  const std::optional<host::FileStatus> to_stat = host::LinkStatusOf(to_path);
  if (!to_stat || to_stat->kind != host::EntryKind::kRegular) return false;
  // Owner first, then mode, for the same reason as in CopyToResolvedPath.
  TakeOwnerOfPath(to_path, *from_stat);
  return SetPermissionBitsOf(to_path, from_stat->permission_bits);
}

bool RenameFile(std::string_view from, std::string_view to) {
  if (from.empty() || to.empty()) return false;
  return RenameExactPath(ResolvePath(from), ResolvePath(to));
}

bool RenameToNewName(std::string_view from, std::string_view to) {
  if (from.empty() || to.empty()) return false;
  // The lookup turns To into an existing entry's spelling when only the case differs, so the test
  // for an existing name finds it.
  return RenameWithoutReplacing(ResolvePath(from), ResolvePath(to));
}

std::optional<std::string> ReadFile(std::string_view path) {
  if (path.empty()) return std::nullopt;
  host::File in = host::OpenForReading(ResolvePath(path));  // never waits on a FIFO
  if (!in.IsOpen()) return std::nullopt;
  std::string contents;
  char buffer[1 << 16];
  for (;;) {
    const std::int64_t got = in.Read(buffer, sizeof buffer);
    // An error midway discards what was read, so a caller never gets part of a file. An empty file
    // gives an empty string, not nullopt.
    if (got < 0) return std::nullopt;
    if (got == 0) return contents;
    contents.append(buffer, static_cast<std::size_t>(got));
  }
}

namespace {

// Reads until Size bytes are in Data or the file ends; -1 on an error.
std::int64_t ReadFully(host::File& file, char* data, std::size_t size) {
  // A single Read may return fewer bytes than asked for, so reading goes on until the buffer is
  // full. A result below Size therefore means the end of the file.
  std::size_t filled = 0;
  while (filled < size) {
    const std::int64_t got = file.Read(data + filled, size - filled);
    if (got < 0) return -1;
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  return static_cast<std::int64_t>(filled);
}

}  // namespace

bool SameContents(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return false;
  host::FileStatus a_status, b_status;
  host::File a_file = host::OpenRegularFileForReading(ResolvePath(a), &a_status);
  host::File b_file = host::OpenRegularFileForReading(ResolvePath(b), &b_status);
  // Different sizes settle the answer without reading any contents.
  if (!a_file.IsOpen() || !b_file.IsOpen() || a_status.size != b_status.size) return false;
  std::string a_buffer(1 << 16, '\0'), b_buffer(1 << 16, '\0');
  for (;;) {
    // ReadFully keeps both files at the same offset; with plain reads, a short one on one side
    // would make equal files look different. Two files of 70,000 bytes compare 65,536 bytes, then
    // 4,464, then end on 0.
    const std::int64_t a_got = ReadFully(a_file, a_buffer.data(), a_buffer.size());
    const std::int64_t b_got = ReadFully(b_file, b_buffer.data(), b_buffer.size());
    // The counts can still differ after the size test when a file changes while it is being read.
    if (a_got < 0 || a_got != b_got) return false;
    if (a_got == 0) return true;
    if (a_buffer.compare(0, static_cast<std::size_t>(a_got), b_buffer, 0, static_cast<std::size_t>(b_got)) != 0) return false;
  }
}

}  // namespace host
