#pragma once
// The one place that knows how this host spells paths.

#include <string>
#include <string_view>

namespace host {

/// The delimiter between path components.
inline constexpr char kDelimiter = '/';

/// Characters after which AddBackslash appends no delimiter (NUL and the delimiter).
inline constexpr bool IsPathEndChar(char c) { return c == '\0' || c == kDelimiter; }

/// True when the text names the root of the file system ("/").
inline bool IsRoot(std::string_view path) { return path == "/"; }

/// Joins a directory and a relative name with one delimiter. An empty directory gives the name.
inline std::string Join(std::string_view directory, std::string_view name) {
  std::string out(directory);
  if (!out.empty() && !IsPathEndChar(out.back())) out += kDelimiter;
  out += name;
  return out;
}

/// The directory part of a path: "." without a delimiter, the root for a name directly in it.
inline std::string DirectoryOf(std::string_view path) {
  std::size_t slash = path.rfind(kDelimiter);
  if (slash == std::string_view::npos) return ".";
  return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

/// Path made absolute as typed: a relative one is joined to CurrentDirectory, an empty one is
/// CurrentDirectory, an absolute one stays as it is.
std::string Absolute(std::string_view path, std::string_view current_directory);

/// An absolute path as a shell's cd reads it: empty and "." components dropped, ".." taking away
/// the component before it (never above the root); "/" when nothing is left.
std::string Normalized(std::string_view absolute_path);

/// The default destination of a new installation: $HOME/KELVANE.
std::string DefaultDestination();

/// The system's directory for temporary files ($TMPDIR, else /tmp).
std::string SystemTempDirectory();

}  // namespace host
