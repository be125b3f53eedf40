#include "zip/zip_member_kind.h"

#include "host/host_path.h"

namespace {

// How far the scan for a local entry header reaches before a file counts as holding none.
constexpr std::size_t kEntryHeaderScanLimit = 60000;
constexpr std::string_view kDirectoryReason = "directory";

// The file type in the upper half of a member's external attributes when the archive was made on
// Unix: the st_mode bits the ZIP format records, the same on every host that reads it.
constexpr std::uint32_t kTypeMask = 0170000;
constexpr std::uint32_t kTypeDirectory = 0040000;
constexpr std::uint32_t kTypeLink = 0120000;
constexpr std::uint32_t kTypeRegular = 0100000;

}  // namespace

bool HasEntryHeader(host::File& file) {
  std::string head(kEntryHeaderScanLimit + 4, '\0');
  const std::int64_t got = file.ReadAt(head.data(), head.size(), 0);
  if (got <= 0) return false;
  head.resize(static_cast<std::size_t>(got));
  return head.find(std::string_view("PK\x03\x04", 4)) != std::string::npos;
}

std::optional<std::string> MemberKindRefusal(zip_t* zip, std::uint64_t index, std::string_view stored,
                                             std::string_view base) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  zip_file_get_external_attributes(zip, index, 0, &opsys, &attributes);
  const std::uint32_t type = opsys == ZIP_OPSYS_UNIX ? (attributes >> 16) & kTypeMask : 0;
  if (stored.back() == '/' || stored.back() == '\\' || type == kTypeDirectory) return std::string(kDirectoryReason);
  if (base.empty() || base == "." || base == ".." || !host::IsOrdinaryFileName(base)) return "not a file name";
  if (type == kTypeLink) return "link";
  if (type != 0 && type != kTypeRegular) return "not a regular file";
  zip_stat_t info;
  zip_stat_init(&info);
  if (zip_stat_index(zip, index, 0, &info) == 0 && (info.valid & ZIP_STAT_ENCRYPTION_METHOD) &&
      info.encryption_method != ZIP_EM_NONE)
    return "encrypted";
  return std::nullopt;
}

bool IsDirectoryReason(std::string_view reason) { return reason == kDirectoryReason; }
