#pragma once
// What the ZIP layer decides about a member or a file before it reads any member's data, shared by
// the extraction and the archive checks that read without writing.

#include <zip.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/file.h"
#include "zip/zip_inspection.h"  // IsDirectoryReason, whose reason text MemberKindRefusal gives

/// True when a local entry header signature starts within the first 60000 bytes of File (read at
/// an offset, so the file position stays).
bool HasEntryHeader(host::File& file);

/// Why a member is no file that may be extracted ("directory", "not a file name", "link", "not a
/// regular file", "encrypted"), or nullopt when it may be. Stored is its stored name, Base the
/// part after its last separator; a Base that this host does not take as an ordinary file's name
/// (host::IsOrdinaryFileName) is "not a file name".
std::optional<std::string> MemberKindRefusal(zip_t* zip, std::uint64_t index, std::string_view stored,
                                             std::string_view base);
