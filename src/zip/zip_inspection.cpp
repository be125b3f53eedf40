#include "zip/zip_inspection.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/file.h"
#include "host/file_system.h"
#include "host/ascii.h"
#include "zip/libzip_handle.h"
#include "zip/member_name.h"
#include "zip/zip_archive.h"
#include "zip/zip_file_source.h"
#include "zip/zip_member_kind.h"
#include "zip/zip_reading_error.h"

namespace {

// Through the read window, which turns libzip's many small reads into a few large ones.
ZipHandle OpenForReading(std::string_view path, int flags = ZIP_RDONLY | ZIP_CHECKCONS) {
  host::File file = host::OpenRegularFileForReading(host::ResolvePath(path));
  if (!file.IsOpen()) return nullptr;
  int error = 0;
  return OpenWindowedArchive(file, flags, error);
}

// Reads a member's data to its end, so that libzip checks its CRC, and its size against the
// declared one; keeps the data in Member when Keep says so.
void ReadMemberData(zip_t* zip, std::uint64_t index, bool keep, std::string& buffer, ZipMemberReading& member) {
  auto damaged = [&member](zip_error_t* error) {
    member.data_error = std::string(ReadingErrorText(zip_error_code_zip(error))) + " (" + zip_error_strerror(error) + ")";
  };
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(zip, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) return damaged(zip_get_error(zip));
  ZipFileHandle source(zip_fopen_index(zip, index, 0));
  if (!source) return damaged(zip_get_error(zip));
  std::uint64_t total = 0;
  for (;;) {
    const zip_int64_t got = zip_fread(source.get(), buffer.data(), buffer.size());
    if (got < 0) return damaged(zip_file_get_error(source.get()));
    if (got == 0) break;
    total += static_cast<std::uint64_t>(got);
    if (total > stat.size) {
      member.data_error = std::string(kError5ReadingZip) + " (larger than its declared size)";
      return;
    }
    if (keep) member.data.append(buffer.data(), static_cast<std::size_t>(got));
  }
  if (const int close_error = zip_fclose(source.release()); close_error != 0) {
    zip_error_t detail;
    zip_error_init_with_code(&detail, close_error);
    damaged(&detail);
    zip_error_fini(&detail);
  } else if (total != stat.size) {
    member.data_error = std::string(kError2ReadingZip) + " (shorter than its declared size)";
  }
}

}  // namespace

std::optional<std::vector<ArchiveEntry>> ListArchiveEntries(std::string_view path) {
  // Names and sizes come from the central directory alone; checking every member's local header
  // against it would read the whole archive, and extraction checks them anyway.
  ZipHandle zip = OpenForReading(path, ZIP_RDONLY);
  if (!zip) return std::nullopt;
  const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
  std::vector<ArchiveEntry> entries;
  for (zip_int64_t index = 0; index < count; ++index) {
    zip_stat_t info;
    zip_stat_init(&info);
    if (zip_stat_index(zip.get(), static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW, &info) != 0 ||
        !(info.valid & ZIP_STAT_NAME) || !(info.valid & ZIP_STAT_SIZE))
      return std::nullopt;
    const std::string_view name(info.name);
    entries.push_back({std::string(name), info.size, name.ends_with('/') || name.ends_with('\\')});
  }
  return entries;
}

std::optional<std::string> ReadArchiveMember(std::string_view path, std::string_view base_name,
                                             std::uint64_t max_size) {
  ZipHandle zip = OpenForReading(path);
  if (!zip) return std::nullopt;
  const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
  for (zip_int64_t index = 0; index < count; ++index) {
    const auto at = static_cast<zip_uint64_t>(index);
    const char* raw_name = zip_get_name(zip.get(), at, ZIP_FL_ENC_RAW);
    if (!raw_name || !EqualsIgnoringAsciiCase(member_name::BaseName(raw_name), base_name)) continue;
    zip_stat_t info;
    zip_stat_init(&info);
    if (zip_stat_index(zip.get(), at, 0, &info) != 0 || !(info.valid & ZIP_STAT_SIZE) || info.size > max_size)
      return std::nullopt;
    ZipFileHandle file(zip_fopen_index(zip.get(), at, 0));
    if (!file) return std::nullopt;
    std::string contents(static_cast<std::size_t>(info.size), '\0');
    std::size_t got = 0;
    while (got < contents.size()) {
      const zip_int64_t n = zip_fread(file.get(), contents.data() + got, contents.size() - got);
      if (n <= 0) return std::nullopt;
      got += static_cast<std::size_t>(n);
    }
    return contents;
  }
  return std::nullopt;
}

ZipArchiveReading ReadZipArchive(std::string_view path, const std::function<bool(std::string_view)>& keep_data) {
  ZipArchiveReading reading;
  const std::string resolved = host::ResolvePath(path);
  host::File fd = host::OpenForReading(resolved);
  if (!fd.IsOpen()) {
    reading.missing = errno == ENOENT || errno == ENOTDIR;
    reading.error = reading.missing ? "missing" : std::strerror(errno);
    return reading;
  }
  if (const auto info = fd.Status(); !info || info->kind != host::EntryKind::kRegular) {
    reading.error = "not a regular file";
    return reading;
  }
  int error = 0;
  ZipHandle zip = OpenWindowedArchive(fd, ZIP_RDONLY | ZIP_CHECKCONS, error);
  if (!zip) {
    zip_error_t detail;
    zip_error_init_with_code(&detail, error);
    reading.error = std::string(error == ZIP_ER_NOZIP && !HasEntryHeader(fd) ? kNoValidZipEntries
                                                                                  : ReadingErrorText(error)) +
                    " (" + zip_error_strerror(&detail) + ")";
    zip_error_fini(&detail);
    return reading;
  }
  const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
  if (count <= 0) reading.error = kNoValidZipEntries;
  std::string buffer(64 * 1024, '\0');
  for (zip_int64_t index = 0; index < count; ++index) {
    ZipMemberReading member;
    const auto at = static_cast<std::uint64_t>(index);
    const char* raw_name = zip_get_name(zip.get(), at, ZIP_FL_ENC_RAW);
    member.stored_name = raw_name ? raw_name : "";
    member.base_name = member_name::BaseName(member.stored_name);
    member.leads_outside = member_name::LeadsOutside(member.stored_name);
    member.refusal = member.stored_name.empty() ? std::optional<std::string>("no name")
                                                : MemberKindRefusal(zip.get(), at, member.stored_name, member.base_name);
    const bool keep = !member.refusal && keep_data && keep_data(member.base_name);
    // Every member's data is read to its end, so that its CRC is checked, whether or not a run
    // would extract it; an encrypted member's data cannot be read without its password.
    if (member.refusal != "encrypted") ReadMemberData(zip.get(), at, keep, buffer, member);
    if (!member.data_error.empty()) member.data.clear();
    reading.members.push_back(std::move(member));
  }
  return reading;
}
