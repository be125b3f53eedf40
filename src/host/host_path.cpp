#include "host/host_path.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace host {
namespace {

std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return "/";
}

}  // namespace

std::string Absolute(std::string_view path, std::string_view current_directory) {
  if (path.empty()) return std::string(current_directory);
  if (path.front() == kDelimiter) return std::string(path);
  return Join(current_directory, path);
}

std::string Normalized(std::string_view absolute_path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= absolute_path.size()) {
    std::size_t end = absolute_path.find(kDelimiter, start);
    if (end == std::string_view::npos) end = absolute_path.size();
    const std::string_view part = absolute_path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out;
  for (std::string_view part : parts) {
    out += kDelimiter;
    out += part;
  }
  return out.empty() ? std::string(1, kDelimiter) : out;
}

std::string DefaultDestination() { return Join(HomeDirectory(), "KELVANE"); }

std::string SystemTempDirectory() {
  const char* temp = std::getenv("TMPDIR");
  return temp && *temp ? temp : "/tmp";
}

}  // namespace host
