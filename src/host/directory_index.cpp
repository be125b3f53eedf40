/*
 * Answers name lookups in one directory from a listing taken at construction, matching the exact
 * name first and then ignoring ASCII case. Two maps carry this: one from exact name to kind, the
 * other from lower-cased name to every spelling present, and Record is what fills both. Names that
 * NeedsHost picks out bypass the maps and go to the host's functions. Rename, RenameExact, Copy
 * and AddFile keep the maps current, so changes made in the directory by other means stay unseen.
 */
#include "host/directory_index.h"

#include "host/directory_listing.h"
#include "host/file.h"
#include "host/file_system.h"
#include "host/host_path.h"
#include "host/ascii.h"

namespace host {
namespace {

}  // namespace

DirectoryIndex::DirectoryIndex(std::string_view directory) : directory_(ResolvePath(directory)) {
  const std::string listed = directory_.empty() ? "." : directory_;
  host::ForEachEntry(listed, [&](std::string_view name, host::ListedKind listed_kind) {
    Kind kind = listed_kind == host::ListedKind::kDirectory ? Kind::kDirectory : Kind::kFile;
    // The listing did not settle the kind, so a link is followed here: it counts as what it leads
    // to, or as dangling when no status can be had.
    if (listed_kind == host::ListedKind::kUnknown) {
      // What a link points to, as ListMatching sees it.
      const std::optional<host::FileStatus> status = host::StatusOf(host::Join(listed, name));
      kind = !status ? Kind::kDangling : status->kind == host::EntryKind::kDirectory ? Kind::kDirectory : Kind::kFile;
    }
    Record(name, kind);
  });
}

std::string DirectoryIndex::Folded(std::string_view name) {
  return AsciiLower(name);
}

// Names that are not one plain component, that the host would cut at a NUL, or that hold
// wildcards, which ListMatching would expand.
bool DirectoryIndex::NeedsHost(std::string_view name) {
  return name.empty() || name == "." || name == ".." || name.find_first_of(host::kDelimiters) != std::string_view::npos ||
         name.find('\0') != std::string_view::npos || name.find_first_of("*?") != std::string_view::npos;
}

std::string_view DirectoryIndex::EntryName(std::string_view name) const {
  // An exact match wins. Otherwise the first spelling in byte order is taken, so "readme" finds
  // "README" before "Readme". The view may point into the index or at the caller's name, so it
  // lasts only as long as that does.
  if (entries_.contains(name)) return name;
  const auto variants = folded_.find(Folded(name));
  return variants != folded_.end() ? std::string_view(*variants->second.begin()) : name;
}

std::optional<std::string_view> DirectoryIndex::NameIn(std::string_view path) const {
  const std::string prefix = host::Join(directory_, "");
  if (path.size() <= prefix.size() || !path.starts_with(prefix)) return std::nullopt;
  const std::string_view name = path.substr(prefix.size());
  if (NeedsHost(name)) return std::nullopt;
  return name;
}

void DirectoryIndex::Record(std::string_view name, Kind kind) {
  // Recording a name again replaces its kind and leaves the set of spellings as it was, so
  // overwriting a file needs no special case.
  entries_.insert_or_assign(std::string(name), kind);
  folded_[Folded(name)].insert(std::string(name));
}

std::string DirectoryIndex::Resolve(std::string_view name) const {
  if (NeedsHost(name)) return ResolvePath(host::Join(directory_, name));
  return host::Join(directory_, EntryName(name));
}

bool DirectoryIndex::Exists(std::string_view name) const {
  if (NeedsHost(name)) return host::Exists(host::Join(directory_, name));
  return entries_.contains(name) || folded_.contains(Folded(name));
}

std::optional<host::EntryKind> DirectoryIndex::KindOf(std::string_view name) const {
  if (NeedsHost(name)) return host::KindOf(host::Join(directory_, name));
  if (!Exists(name)) return std::nullopt;
  // The index holds kinds with links followed, so the link's own status has to be asked for here.
  // The result is also empty when the entry has gone since the listing.
  const std::optional<host::FileStatus> status = host::LinkStatusOf(Resolve(name));
  if (!status) return std::nullopt;
  return status->kind;
}

bool DirectoryIndex::HasVisibleFile(std::string_view name) const {
  if (NeedsHost(name)) {
    // The host sees a name up to its first NUL byte.
    const std::string_view host_name = name.substr(0, name.find('\0'));
    for (const DirEntry& entry : ListMatching(host::Join(directory_, host_name), ListDirectories::kExclude))
      if (!entry.is_hidden) return true;
    return false;
  }
  const auto variants = folded_.find(Folded(name));
  if (variants == folded_.end()) return false;
  // Every spelling is tried, since "LOG" may be a directory while "log" is a file. Directories,
  // dangling links and dot names do not count.
  for (const std::string& variant : variants->second) {
    if (variant.front() != '.' && entries_.find(variant)->second == Kind::kFile) return true;
  }
  return false;
}

bool DirectoryIndex::Rename(std::string_view from, std::string_view to) {
  // A target outside this directory, or one that NeedsHost picks out, is renamed by the host
  // function and leaves the index untouched.
  if (!NameIn(to)) return RenameFile(from, to);
  if (from.empty()) return false;
  return RenameExact(ResolvePath(from), to);
}

bool DirectoryIndex::RenameExact(const std::string& from, std::string_view to) {
  const auto name = NameIn(to);
  if (!name) return RenameFile(from, to);
  // An existing spelling is reused: with "README.TXT" present, a target of "readme.txt" is placed
  // under "README.TXT".
  const std::string entry(EntryName(*name));
  if (!RenameExactPath(from, host::Join(directory_, entry))) return false;
  // Recorded only once the rename has succeeded. The name the file had before is not dropped, so
  // if it was in this directory it must not be looked up again.
  Record(entry, Kind::kFile);
  return true;
}

bool DirectoryIndex::Copy(std::string_view source, std::string_view target) {
  const auto name = NameIn(target);
  if (!name) return CopyFile(source, target, false);
  if (source.empty()) return false;
  const std::string entry(EntryName(*name));
  if (!CopyToResolvedPath(source, host::Join(directory_, entry), false)) return false;
  Record(entry, Kind::kFile);
  return true;
}

void DirectoryIndex::AddFile(std::string_view name) {
  if (!NeedsHost(name)) Record(name, Kind::kFile);
}

}  // namespace host
