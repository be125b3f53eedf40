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

#include "host/file.h"

namespace host {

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

/// The names ListMatching(Spec, kExclude) lists, without the status of each entry: an entry is
/// looked at only when the directory does not say it is a regular file or a directory.
std::vector<std::string> ListMatchingFileNames(std::string_view spec);

/// Free space available to this user on the file system holding Directory; nullopt when the
/// query fails.
std::optional<std::uint64_t> FreeSpace(std::string_view directory);

/// The size of the blocks (clusters) in which the file system holding Directory allocates the
/// data of files; nullopt when the query fails.
std::optional<std::uint64_t> AllocationUnit(std::string_view directory);

/// Replaces the free-space query (tests set exact figures); an empty function restores the host's.
void SetFreeSpaceProvider(std::function<std::optional<std::uint64_t>(std::string_view)> provider);

std::string CurrentDirectory();
bool ChangeDirectory(std::string_view path);

/// Makes one directory level; false when it exists or the parent is missing.
bool MakeDirectory(std::string_view path);
/// Makes a new directory in Parent named Prefix and six characters of its own choice, readable by
/// this user only; its path, or nullopt (errno set).
std::optional<std::string> MakeUniqueDirectory(const std::string& parent, std::string_view prefix);
/// Makes LinkPath a symbolic link to Target (both taken as given).
bool MakeSymbolicLink(const std::string& target, const std::string& link_path);
/// Makes LinkPath a name through which the regular file Target is read (both taken as given): a
/// symbolic link, or on Windows, where a symbolic link takes a privilege, a hard link, else a copy.
bool MakeReadingLink(const std::string& target, const std::string& link_path);
/// Removes one empty directory.
bool RemoveDirectory(std::string_view path);

/// 0 when this process can create files in Directory, else the error: a probe file is made there
/// and removed at once, which also finds read-only file systems that permission bits do not show.
int FileCreationError(std::string_view directory);

/// What FileCreationError finds without making anything: the error when Directory's file system
/// is read-only or its permissions deny this process to create files there, else 0.
int WriteAccessError(std::string_view directory);

/// Writes everything pending on the file system that holds the directory Path to disk.
bool SyncFileSystem(std::string_view path);

/// True when Path names a directory this process may enter (search permission); never changes
/// the current directory.
bool IsEnterableDirectory(std::string_view path);

/// True when Path names an existing entry of any kind.
bool Exists(std::string_view path);

/// What Path names, the last component not followed when it is a symbolic link; nullopt when it
/// names nothing.
std::optional<host::EntryKind> KindOf(std::string_view path);

/// Copies a regular file with its owner, group (where this process may give them) and permission
/// bits. With fail_if_exists an existing target is
/// left alone and the copy fails. The target is written completely (and synced when it replaces
/// a file) before it takes its name; on failure nothing is left behind.
bool CopyFile(std::string_view source, std::string_view target, bool fail_if_exists);
/// CopyFile to a target that is already looked up (as ResolvePath gives it).
bool CopyToResolvedPath(std::string_view source, const std::string& target_path, bool fail_if_exists);

bool DeleteFile(std::string_view path);

/// Gives the regular file To the owner and group (where this process may give them) and the
/// permission bits of the regular file From; false when either is missing or the mode cannot be set.
bool CopyOwnerAndPermissions(std::string_view from, std::string_view to);

/// Renames From to To, replacing an existing To.
bool RenameFile(std::string_view from, std::string_view to);

/// Renames From (a file or a directory) to To unless an entry named To exists, found ignoring
/// case; the test and the rename are one step where the file system allows. False (errno set,
/// EEXIST for an existing To) when it was not renamed.
bool RenameToNewName(std::string_view from, std::string_view to);
/// Path with every link, "." and ".." resolved, as the host spells it; empty when it names nothing.
std::string RealPath(const std::string& path);
/// Removes the entry Path names, taken as given (not looked up).
bool DeleteExactPath(const std::string& path);
/// Renames From to To, replacing an existing To; both taken as given.
bool RenameExactPath(const std::string& from, const std::string& to);
/// Writes everything pending for the directory's entries to disk.
bool SyncDirectoryEntries(const std::string& directory);

/// Reads a whole file; nullopt when it cannot be opened or read.
std::optional<std::string> ReadFile(std::string_view path);

/// True when A and B (both looked up) are regular files holding the same bytes; false when they
/// differ or either cannot be read.
bool SameContents(std::string_view a, std::string_view b);

}  // namespace host
