#include "support/file_utils.h"

#include <string>

#include "host/file_system.h"
#include "host/host_path.h"

namespace {

// Names reach the host as zero-terminated copies of 255-character texts.
std::string HostName(std::string_view name) {
  // The length cut comes first, so a NUL beyond it plays no part; without a NUL the whole name is
  // kept.
  name = name.substr(0, 255);
  return std::string(name.substr(0, name.find('\0')));
}

}  // namespace

bool FileFound(std::string_view name) {
  for (const host::DirEntry& entry : host::ListMatching(HostName(name), host::ListDirectories::kExclude))
    if (!entry.is_directory && !entry.is_hidden) return true;
  return false;
}

bool CopyFileTo(std::string_view source, std::string_view target, bool fail_if_exists) {
  const bool found = FileFound(source);
  host::CopyFile(HostName(source), HostName(target), fail_if_exists);
  return found;
}

bool EraseFile(std::string_view name) { return host::DeleteFile(HostName(name)); }

bool IsDirectory(std::string_view path) {
  std::string name = HostName(path);
  if (name.empty()) return false;
  if (host::IsRoot(name)) return true;
  if (name.back() == host::kDelimiter) name.pop_back();
  return host::IsEnterableDirectory(name);
}
