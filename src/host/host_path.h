#pragma once
// The one place that knows how this host spells paths.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace host {

#ifdef _WIN32
/// The delimiter between path components.
inline constexpr char kDelimiter = '\\';
/// Characters after which AddBackslash appends no delimiter (NUL, the delimiter, a drive's colon).
inline constexpr bool IsPathEndChar(char c) { return c == '\0' || c == kDelimiter || c == ':'; }
/// What separates the components of a path the host is given: Windows reads "/" as "\" too.
inline constexpr std::string_view kDelimiters = "\\/";
/// DefaultDestination as the help text gives it.
inline constexpr std::string_view kDefaultDestinationHelp = "C:\\KELVANE";
#else
/// The delimiter between path components.
inline constexpr char kDelimiter = '/';
/// Characters after which AddBackslash appends no delimiter (NUL and the delimiter).
inline constexpr bool IsPathEndChar(char c) { return c == '\0' || c == kDelimiter; }
/// What separates the components of a path the host is given.
inline constexpr std::string_view kDelimiters = "/";
/// DefaultDestination as the help text gives it.
inline constexpr std::string_view kDefaultDestinationHelp = "$HOME/KELVANE";
#endif

/// The length of the root that Path starts with: "/" here, a drive's "X:\" on Windows; 0 for a
/// relative path.
std::size_t RootLength(std::string_view path);

/// True when Path starts at a root.
inline bool IsAbsolute(std::string_view path) { return RootLength(path) > 0; }

/// True when the text names a root of the file system and nothing more ("/").
inline bool IsRoot(std::string_view path) { return !path.empty() && RootLength(path) == path.size(); }

/// Joins a directory and a relative name with one delimiter. An empty directory gives the name.
inline std::string Join(std::string_view directory, std::string_view name) {
  std::string out(directory);
  if (!out.empty() && !IsPathEndChar(out.back())) out += kDelimiter;
  out += name;
  return out;
}

/// The directory part of a path: "." without a delimiter, the root for a name directly in it.
inline std::string DirectoryOf(std::string_view path) {
  std::size_t slash = path.find_last_of(kDelimiters);
  if (slash == std::string_view::npos) return ".";
  return std::string(path.substr(0, std::max(slash, RootLength(path))));
}

/// Path split at its last delimiter: the directory part ("" for a plain name; the root with its
/// delimiter, "/" or "C:\", for a name directly in it) and the last component ("" for a root).
inline std::pair<std::string, std::string> SplitLast(std::string_view path) {
  const std::size_t slash = path.find_last_of(kDelimiters);
  if (slash == std::string_view::npos) return {std::string(), std::string(path)};
  const std::size_t root = RootLength(path);
  if (slash < root) return {std::string(path.substr(0, root)), std::string(path.substr(root))};
  return {std::string(path.substr(0, std::max(slash, root))), std::string(path.substr(slash + 1))};
}

/// The name on this host of a file that a DOS name (an archive member's, a control file's in an
/// update script) gives, in code page 866. Paths inside the program are the host's names: here
/// bytes, taken over unchanged, so that a board's files keep the names its own programs look
/// for; on Windows UTF-8.
std::string HostNameOfDosName(std::string_view dos_name);

/// The DOS name (code page 866) of a name on this host; the reverse of HostNameOfDosName.
std::string DosNameOfHostName(std::string_view host_name);

/// Why this host cannot hold Name (one plain component) as an ordinary file or folder of that
/// name; "" when it can. On Windows: a device's name (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0 to
/// COM9, LPT0 to LPT9, also with a superscript digit, with any extension), a name holding ":" (a
/// drive or a file's stream), one of the characters ? * < > | " or a control character, and one
/// that ends in a dot or a space (Windows drops those). Always "" elsewhere.
std::string_view NameProblem(std::string_view name);

/// True when the host holds Name as it is (NameProblem gives ""). Names it cannot hold are passed
/// over like other unsafe names.
inline bool IsOrdinaryFileName(std::string_view name) { return NameProblem(name).empty(); }

/// Why an absolute path cannot be a folder on this host, naming the component at fault; "" when
/// every component past the root can be one.
std::string FolderProblem(std::string_view absolute_path);

/// Path made absolute as typed: a relative one is joined to CurrentDirectory, an empty one is
/// CurrentDirectory, an absolute one stays as it is. On Windows, by Windows' own rules: a "/" typed
/// in Path is read as the delimiter; a path from the root of the current drive ("\BBS") gets that
/// drive's letter, so that it names the same directory once another drive is current; a
/// drive-relative one ("D:", "D:BBS") is taken in that drive's current directory, as cmd takes it
/// (CurrentDirectory when it is on that drive); "\\?\C:\BBS" is "C:\BBS" and "\\?\UNC\server\share"
/// is "\\server\share". Dots and spaces at the end of a component stay, so that FolderProblem sees
/// them.
std::string Absolute(std::string_view path, std::string_view current_directory);

/// An absolute path as a shell's cd reads it: empty and "." components dropped, ".." taking away
/// the component before it (never above the root); the root alone when nothing is left.
std::string Normalized(std::string_view absolute_path);

/// The default destination of a new installation: $HOME/KELVANE (C:\KELVANE on Windows).
std::string DefaultDestination();

/// The system's directory for temporary files ($TMPDIR, else /tmp; on Windows the user's).
std::string SystemTempDirectory();

}  // namespace host
