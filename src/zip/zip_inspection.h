#pragma once
// Reading an archive without extracting it: its directory for the checks made before a run, one
// member into memory, or every member's data for a distributor's check.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// A member as an archive's central directory lists it.
struct ArchiveEntry {
  std::string name;         ///< as stored
  std::uint64_t size = 0;   ///< uncompressed
  bool is_directory = false;
};

/// The entries of the archive at Path (looked up ignoring case), for the checks made before a
/// run; nullopt when it is missing or cannot be read (the run reports why).
std::optional<std::vector<ArchiveEntry>> ListArchiveEntries(std::string_view path);

/// The contents of the first member of the archive at Path whose base name equals BaseName
/// ignoring ASCII case; nullopt when there is none, when it is larger than MaxSize, or when the
/// archive or the member cannot be read.
std::optional<std::string> ReadArchiveMember(std::string_view path, std::string_view base_name,
                                             std::uint64_t max_size);
/// One member of an archive as ReadZipArchive found it.
struct ZipMemberReading {
  std::string stored_name;
  std::string base_name;         ///< the stored name after its last "/" or "\", as a run extracts it
  bool leads_outside = false;     ///< stored under a root, a drive or ".."; a run extracts it under base_name
  std::optional<std::string> refusal;  ///< why a run passes over it, whatever its name: "directory", "link", ...
  std::string data_error;         ///< empty when its data read to the end with the right CRC and size
  std::string data;               ///< its data, for a member that keep_data asked for and that read well
};

/// A whole archive read as a run reads it, without writing anything.
struct ZipArchiveReading {
  bool missing = false;  ///< no file of that name
  std::string error;     ///< why the archive as a whole cannot be used (one of the texts above and a reason)
  std::vector<ZipMemberReading> members;
};

/// Reads the archive at Path (looked up ignoring case): its directory, checked for consistency,
/// and every member's data to the end, so that its CRC and size are checked. KeepData (may be
/// empty) names the members, by base name, whose data the result keeps.
ZipArchiveReading ReadZipArchive(std::string_view path, const std::function<bool(std::string_view base_name)>& keep_data);

/// True for the refusal reason of a directory entry, which a run passes over silently.
bool IsDirectoryReason(std::string_view reason);
