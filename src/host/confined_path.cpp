/*
 * Decides by two separate tests whether a path may be used below a directory. IsRecordedName looks
 * at the text alone and never touches the disk. StaysInside strips the root from an absolute path,
 * rejects components that could climb out, and hands the directories in between to the host's own
 * check, which looks at what is really there. Both split with Components, whose empty parts expose
 * doubled or trailing delimiters.
 */
#include "host/confined_path.h"

#include <optional>
#include <vector>

#include "host/file_system.h"
#include "host/host_path.h"
#include "host/ascii.h"

#ifdef _WIN32
#include "windows/confined_path.inc"
#else
#include "unix/confined_path.inc"
#endif

namespace host {

namespace {

bool NamesDevice(std::string_view component) {
  // Only the part before the first dot counts, less trailing spaces: "nul.tar.gz" gives "nul", and
  // "con .txt" gives "con".
  std::string_view stem = component.substr(0, component.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  for (const char* device : {"CON", "PRN", "AUX", "NUL"})
    if (EqualsIgnoringAsciiCase(stem, device)) return true;
  // Exactly four characters ending in 1 to 9, so "COM0" and "COM10" pass as ordinary names.
  const bool numbered = stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9';
  return numbered && (EqualsIgnoringAsciiCase(stem.substr(0, 3), "COM") || EqualsIgnoringAsciiCase(stem.substr(0, 3), "LPT"));
}

// The components of Text between Delimiters; empty ones kept.
std::vector<std::string_view> Components(std::string_view text, std::string_view delimiters) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find_first_of(delimiters, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// Path below Root as the host spells it (without the delimiter after Root); nullopt when Path does
// not start below Root.
std::optional<std::string> Below(const std::string& root, const std::string& path) {
  std::string prefix = root;
  while (prefix.size() > RootLength(prefix) && kDelimiters.find(prefix.back()) != std::string_view::npos) prefix.pop_back();
  if (prefix.empty() || path.size() <= prefix.size() + 1 || !path.starts_with(prefix)) return std::nullopt;
  // A prefix that still ends in a path end character has the rest right after it. Otherwise a
  // delimiter must follow, or "/srv/board2/x" would count as below "/srv/board".
  if (!IsPathEndChar(prefix.back())) {
    if (kDelimiters.find(path[prefix.size()]) == std::string_view::npos) return std::nullopt;
    return path.substr(prefix.size() + 1);
  }
  return path.substr(prefix.size());
}

}  // namespace

bool IsRecordedName(std::string_view relative) {
  // The explicit length 3 keeps the NUL in the set; a plain literal would end before it.
  if (relative.empty() || relative.find_first_of(std::string_view(":\\\0", 3)) != std::string_view::npos) return false;
  for (std::string_view component : Components(relative, "/"))
    if (component.empty() || component == "." || component == ".." || NamesDevice(component)) return false;
  return true;
}

bool StaysInside(const std::string& root, const std::string& path) {
  std::optional<std::string> below = Below(root, path);
  std::string base = root;
  if (!below) {
    // The path may be spelt through the root's real path, so that is tried before giving up, and
    // it then becomes the base for the host's check too.
    base = host::RealPath(root);
    if (base.empty() || !(below = Below(base, path))) return false;
  }
  std::vector<std::string_view> components = Components(*below, kDelimiters);
  for (std::string_view component : components)
    if (component.empty() || component == "." || component == "..") return false;
  // The last component is the entry itself, which may be a link or missing; only the directories
  // leading to it are checked.
  components.pop_back();
  std::vector<std::string> directories(components.begin(), components.end());
  return DirectoriesStayInside(base, directories);
}

}  // namespace host
