/*
 * Sets up and clears away scratch directories for tests, and reads, writes and lists the files in
 * them. Sub and WithRoot turn "/" into the host's delimiter through OnHost, while ListTree gives
 * "/" on every host, so an expected listing can stay the same everywhere.
 */
#include "testing/test_support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "host/host_path.h"
#include "testing/fresh_directory.h"

namespace testing_support {

ScopedTempDir::ScopedTempDir() {
  path_ = MakeFreshDirectory();
  saved_cwd_ = std::filesystem::current_path().string();
}

ScopedTempDir::~ScopedTempDir() {
  std::error_code ec;
  // A test may have moved into the directory, and Windows does not remove a directory that is a
  // process's current one.
  std::filesystem::current_path(saved_cwd_, ec);
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ec)) {
    // A directory without rights could not be emptied, so each gets them back before the iterator
    // descends into it. Links are skipped because permissions follows them and would change a
    // directory outside the tree.
    if (entry.is_directory(ec) && !entry.is_symlink(ec))
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, ec);
  }
  std::filesystem::remove_all(path_, ec);
}

std::string ScopedTempDir::Sub(std::string_view relative) const {
  return host::Join(path_, OnHost(relative));
}

std::string OnHost(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '/', host::kDelimiter);
  return out;
}

std::string WithRoot(std::string_view text, const std::string& root) {
  constexpr std::string_view kPlaceholder = "{root}";
  std::string out;
  for (std::size_t at; (at = text.find(kPlaceholder)) != std::string_view::npos;) {
    out.append(text.substr(0, at));
    text.remove_prefix(at + kPlaceholder.size());
    // With "{root}/a/b:x" the text left here is "/a/b:x" and end is 4, so "/a/b" is converted and
    // ":x" stays for the next round. Without a terminator, the rest of the text is the path.
    const std::size_t end = std::min(text.find_first_of(" :\n"), text.size());
    out += root + OnHost(text.substr(0, end));
    text.remove_prefix(end);
  }
  out.append(text);
  return out;
}

void WriteFile(const std::string& path, std::string_view contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Nothing means that the file could not be opened; an empty file gives an empty string.
  if (!in) return std::nullopt;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

void MakeDirs(const std::string& path) { std::filesystem::create_directories(path); }

std::vector<std::string> ListTree(const std::string& root) {
  std::vector<std::string> out;
  for (auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    std::string rel = std::filesystem::relative(entry.path(), root).generic_string();
    if (entry.is_directory()) rel += "/";
    out.push_back(rel);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace testing_support
