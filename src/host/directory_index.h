#pragma once
// One directory's entries, listed once for many lookups.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/file.h"

namespace host {

/// The entries of one directory, listed once for the many lookups of an operation that is the
/// only one adding or removing entries there meanwhile, and that records each entry it adds
/// (it removes none that it looks up again).
/// A lookup answers for a single name in that directory what the functions of file_system.h answer, without
/// listing the directory again; a name holding a delimiter or a NUL byte is looked up on the host.
class DirectoryIndex {
 public:
  /// Lists Directory (resolved as ResolvePath does; empty: the current directory).
  explicit DirectoryIndex(std::string_view directory);

  /// ResolvePath of the name in the directory.
  std::string Resolve(std::string_view name) const;
  /// Exists of the name in the directory.
  bool Exists(std::string_view name) const;
  /// KindOf of the name in the directory: the entry's own status is asked only when it is listed.
  std::optional<host::EntryKind> KindOf(std::string_view name) const;
  /// True when ListMatching of the name (up to a NUL byte) in the directory lists a file whose
  /// name does not start with "." (what FileFound answers).
  bool HasVisibleFile(std::string_view name) const;

  /// RenameFile(From, To), and CopyFile(Source, Target, false): a target directly in the
  /// directory is looked up in the index, which records the file placed there.
  bool Rename(std::string_view from, std::string_view to);
  /// Rename of a From that is the file's exact path, which is then not looked up.
  bool RenameExact(const std::string& from, std::string_view to);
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

}  // namespace host
