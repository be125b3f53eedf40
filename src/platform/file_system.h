#pragma once
// The host file system as the installer expects it: every path component is looked up
// ignoring ASCII case when there is no exact match, so no operation ever creates a second
// entry differing from an existing one only in case. Relative paths are relative to the
// process's current directory. Failures come back as false or empty results.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fs_layer {

/// The path with each existing component replaced by the entry that matches it (exactly, else
/// ignoring ASCII case; the first in byte order when several do). Components from the first
/// one that matches nothing on are kept as given, for creation.
std::string ResolvePath(std::string_view path);

/// True when Name matches Pattern: "*" any run of characters, "?" any one, ASCII case ignored.
bool WildcardMatch(std::string_view pattern, std::string_view name);

struct DirEntry {
  std::string name;  ///< the entry's own name, as stored
  bool is_directory = false;
  bool is_hidden = false;     ///< name starts with "."
  bool is_read_only = false;  ///< no write permission for this process
  std::uint64_t size = 0;
};

enum class ListDirectories { kExclude, kInclude };

/// The entries of a directory whose names match the last component of Spec (which may hold
/// wildcards), in byte order of their names. "." and ".." are never listed; hidden entries
/// are listed with is_hidden set. A symbolic link is listed as what it points to, and not at
/// all when that is missing. A missing directory lists nothing.
std::vector<DirEntry> ListMatching(std::string_view spec, ListDirectories directories);

/// Free space available to this user on the file system holding Directory; nullopt when the
/// query fails.
std::optional<std::uint64_t> FreeSpace(std::string_view directory);

/// Replaces the free-space query (tests set exact figures); an empty function restores the host's.
void SetFreeSpaceProvider(std::function<std::optional<std::uint64_t>(std::string_view)> provider);

std::string CurrentDirectory();
bool ChangeDirectory(std::string_view path);

/// Makes one directory level; false when it exists or the parent is missing.
bool MakeDirectory(std::string_view path);
/// Removes one empty directory.
bool RemoveDirectory(std::string_view path);

/// Writes everything pending on the file system that holds the directory Path to disk.
bool SyncFileSystem(std::string_view path);

/// True when Path names a directory this process may enter (search permission); never changes
/// the current directory.
bool IsEnterableDirectory(std::string_view path);

/// True when Path names an existing entry of any kind.
bool Exists(std::string_view path);

/// Copies a regular file with its permission bits. With fail_if_exists an existing target is
/// left alone and the copy fails. The target is written completely (and synced when it replaces
/// a file) before it takes its name; on failure nothing is left behind.
bool CopyFile(std::string_view source, std::string_view target, bool fail_if_exists);

bool DeleteFile(std::string_view path);

/// Gives the regular file To the permission bits of the regular file From; false when either is
/// missing or the change fails.
bool CopyPermissionBits(std::string_view from, std::string_view to);

/// Renames From to To, replacing an existing To.
bool RenameFile(std::string_view from, std::string_view to);

/// Reads a whole file; nullopt when it cannot be opened or read.
std::optional<std::string> ReadFile(std::string_view path);

/// The entries of one directory, listed once for the many lookups of an operation that is the
/// only one adding or removing entries there meanwhile, and that records each entry it adds
/// (it removes none that it looks up again).
/// A lookup answers for a single name in that directory what the functions above answer, without
/// listing the directory again; a name holding a delimiter or a NUL byte is looked up on the host.
class DirectoryIndex {
 public:
  /// Lists Directory (resolved as ResolvePath does; empty: the current directory).
  explicit DirectoryIndex(std::string_view directory);

  /// ResolvePath of the name in the directory.
  std::string Resolve(std::string_view name) const;
  /// Exists of the name in the directory.
  bool Exists(std::string_view name) const;
  /// True when ListMatching of the name (up to a NUL byte) in the directory lists a file whose
  /// name does not start with "." (what FileFound answers).
  bool HasVisibleFile(std::string_view name) const;

  /// RenameFile(From, To), and CopyFile(Source, Target, false): a target directly in the
  /// directory is looked up in the index, which records the file placed there.
  bool Rename(std::string_view from, std::string_view to);
  bool Copy(std::string_view source, std::string_view target);

  /// Records a regular file that the owner has made under Name.
  void AddFile(std::string_view name);

 private:
  enum class Kind { kFile, kDirectory, kDangling };
  static std::string Folded(std::string_view name);
  static bool NeedsHost(std::string_view name);
  /// The entry that a plain Name resolves to (Name itself when none matches).
  std::string_view EntryName(std::string_view name) const;
  /// The plain name that Path gives to an entry directly in the directory, or nullopt.
  std::optional<std::string_view> NameIn(std::string_view path) const;
  void Record(std::string_view name, Kind kind);

  std::string directory_;
  std::map<std::string, Kind, std::less<>> entries_;          // by exact name, in byte order
  std::unordered_map<std::string, std::set<std::string>> folded_;  // lower-cased name -> entries
};

}  // namespace fs_layer
