#pragma once
// The one place that knows how this host spells paths.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace host {

#ifdef _WIN32
/// The delimiter between path components.
inline constexpr char kDelimiter = '\\';
/// Characters after which AddBackslash appends no delimiter (NUL, the delimiter, a drive's colon).
inline constexpr bool IsPathEndChar(char c) { return c == '\0' || c == kDelimiter || c == ':'; }
/// What separates the components of a path the host is given: Windows reads "/" as "\" too.
inline constexpr std::string_view kDelimiters = "\\/";
#else
/// The delimiter between path components.
inline constexpr char kDelimiter = '/';
/// Characters after which AddBackslash appends no delimiter (NUL and the delimiter).
inline constexpr bool IsPathEndChar(char c) { return c == '\0' || c == kDelimiter; }
/// What separates the components of a path the host is given.
inline constexpr std::string_view kDelimiters = "/";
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

/// The name on this host of a file that a DOS name (an archive member's, a control file's in an
/// update script) gives, in code page 866. Paths inside the program are the host's names: here
/// bytes, taken over unchanged, so that a board's files keep the names its own programs look
/// for; on Windows UTF-8.
std::string HostNameOfDosName(std::string_view dos_name);

/// False for a file name (one plain component) that this host does not take as an ordinary file's:
/// on Windows a device's name (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, with any
/// extension), a name holding ":" (a drive or a file's stream) and one that ends in a dot or a
/// space (Windows drops those). Such names are passed over like other unsafe names. True for
/// every name elsewhere.
bool IsOrdinaryFileName(std::string_view name);

/// Path made absolute as typed: a relative one is joined to CurrentDirectory, an empty one is
/// CurrentDirectory, an absolute one stays as it is. On Windows a "/" typed in Path is read as the
/// delimiter, as Windows itself reads it, so that the program's own path rules see it.
std::string Absolute(std::string_view path, std::string_view current_directory);

/// An absolute path as a shell's cd reads it: empty and "." components dropped, ".." taking away
/// the component before it (never above the root); the root alone when nothing is left.
std::string Normalized(std::string_view absolute_path);

/// The default destination of a new installation: $HOME/KELVANE (C:\KELVANE on Windows).
std::string DefaultDestination();

/// The system's directory for temporary files ($TMPDIR, else /tmp; on Windows the user's).
std::string SystemTempDirectory();

}  // namespace host
