/*
 * Builds a ZIP file from a list of members held in memory. WriteZipArchive opens the target
 * through libzip, has AddMember register each member with its compression, mode and encryption,
 * and leaves the writing of the file to zip_close. An empty list takes another path: the end
 * record goes directly into a replacement file, which is then committed.
 */
#include "zip/zip_writer.h"

#include <zip.h>

#include <memory>

#include "host/file_system.h"
#include "zip/libzip_handle.h"
#include "host/replacement_file.h"

namespace {

// libzip writes no file for an archive without entries, so its end record is written here: the
// signature followed by eighteen zero bytes (no disks, no entries, no directory, no comment).
bool WriteEmptyArchive(const std::string& path) {
  ReplacementFile file(path, ".empty-zip.tmp");
  return file.Write(std::string_view("PK\x05\x06", 4)) && file.Write(std::string(18, '\0')) && file.Commit();
}

bool AddMember(zip_t* archive, const ZipMember& member) {
  zip_int64_t index;
  if (!member.name.empty() && member.name.back() == '/') {
    index = zip_dir_add(archive, member.name.c_str(), ZIP_FL_ENC_GUESS);
  } else {
    // The final 0 leaves the buffer with the caller; libzip reads it during zip_close, so the
    // members must stay alive until then.
    zip_source_t* source = zip_source_buffer(archive, member.contents.data(), member.contents.size(), 0);
    if (!source) return false;
    index = zip_file_add(archive, member.name.c_str(), source, ZIP_FL_ENC_GUESS);
    // zip_file_add takes over the source only on success, so after a failure it is freed here.
    if (index < 0) {
      zip_source_free(source);
      return false;
    }
  }
  if (index < 0) return false;
  const auto entry = static_cast<zip_uint64_t>(index);
  if (member.store_only && zip_set_file_compression(archive, entry, ZIP_CM_STORE, 0) != 0) return false;
  // The Unix mode belongs in the upper 16 bits: S_IFLNK | 0777 is 0xA1FF and becomes 0xA1FF0000.
  if (member.unix_mode != 0 &&
      zip_file_set_external_attributes(archive, entry, 0, ZIP_OPSYS_UNIX, member.unix_mode << 16) != 0)
    return false;
  if (!member.password.empty() &&
      zip_file_set_encryption(archive, entry, ZIP_EM_AES_256, member.password.c_str()) != 0)
    return false;
  return true;
}

}  // namespace

bool WriteZipArchive(std::string_view path, const std::vector<ZipMember>& members) {
  const std::string target = host::ResolvePath(path);
  if (members.empty()) return WriteEmptyArchive(target);
  int error = 0;
  ZipHandle archive(zip_open(target.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error));
  if (!archive) return false;
  for (const ZipMember& member : members) {
    if (!AddMember(archive.get(), member)) return false;
  }
  if (zip_close(archive.get()) != 0) return false;
  archive.release();  // zip_close has freed it
  return true;
}
