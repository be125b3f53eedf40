#include "zip/zip_member_kind.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// How far the scan for a local entry header reaches before a file counts as holding none.
constexpr std::size_t kEntryHeaderScanLimit = 60000;
constexpr std::string_view kDirectoryReason = "directory";

}  // namespace

bool HasEntryHeader(int fd) {
  std::string head(kEntryHeaderScanLimit + 4, '\0');
  ssize_t got;
  do {
    got = ::pread(fd, head.data(), head.size(), 0);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) return false;
  head.resize(static_cast<std::size_t>(got));
  return head.find(std::string_view("PK\x03\x04", 4)) != std::string::npos;
}

std::optional<std::string> MemberKindRefusal(zip_t* zip, std::uint64_t index, std::string_view stored,
                                             std::string_view base) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  zip_file_get_external_attributes(zip, index, 0, &opsys, &attributes);
  const mode_t type = opsys == ZIP_OPSYS_UNIX ? static_cast<mode_t>(attributes >> 16) & S_IFMT : 0;
  if (stored.back() == '/' || stored.back() == '\\' || type == S_IFDIR) return std::string(kDirectoryReason);
  if (base.empty() || base == "." || base == "..") return "not a file name";
  if (type == S_IFLNK) return "link";
  if (type != 0 && type != S_IFREG) return "not a regular file";
  zip_stat_t info;
  zip_stat_init(&info);
  if (zip_stat_index(zip, index, 0, &info) == 0 && (info.valid & ZIP_STAT_ENCRYPTION_METHOD) &&
      info.encryption_method != ZIP_EM_NONE)
    return "encrypted";
  return std::nullopt;
}

bool IsDirectoryReason(std::string_view reason) { return reason == kDirectoryReason; }
