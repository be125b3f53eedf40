#include "zip/zip_file_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <vector>

namespace {

constexpr std::size_t kWindow = 256 * 1024;

struct WindowedFile {
  host::File file;
  zip_uint64_t size;  ///< as the file was when the source was made
  time_t modified;
  zip_uint64_t position = 0;
  zip_uint64_t window_start = 0;
  std::vector<char> window;  ///< the file's bytes from window_start
  zip_error_t error;
};

zip_int64_t Read(WindowedFile& file, char* out, zip_uint64_t length) {
  zip_uint64_t done = 0;
  while (done < length) {
    const zip_uint64_t position = file.position;
    if (position >= file.window_start && position < file.window_start + file.window.size()) {
      const zip_uint64_t offset = position - file.window_start;
      const zip_uint64_t take = std::min<zip_uint64_t>(length - done, file.window.size() - offset);
      std::memcpy(out + done, file.window.data() + offset, take);
      done += take;
      file.position += take;
      continue;
    }
    const bool direct = length - done >= kWindow;
    if (!direct) file.window.resize(kWindow);
    char* target = direct ? out + done : file.window.data();
    const std::int64_t got = file.file.ReadAt(target, direct ? length - done : kWindow, position);
    if (got < 0) {
      zip_error_set(&file.error, ZIP_ER_READ, errno);
      file.window.clear();
      return -1;
    }
    if (got == 0) break;
    if (direct) {
      done += static_cast<zip_uint64_t>(got);
      file.position += static_cast<zip_uint64_t>(got);
    } else {
      file.window.resize(static_cast<std::size_t>(got));
      file.window_start = position;
    }
  }
  return static_cast<zip_int64_t>(done);
}

zip_int64_t Callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* file = static_cast<WindowedFile*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      file->position = 0;
      return 0;
    case ZIP_SOURCE_READ:
      return Read(*file, static_cast<char*>(data), length);
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      zip_stat_t* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &file->error);
      if (!stat) return -1;
      zip_stat_init(stat);
      stat->size = file->size;
      stat->mtime = file->modified;
      stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
      return sizeof(*stat);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&file->error, data, length);
    case ZIP_SOURCE_FREE:
      file->file.Close();
      zip_error_fini(&file->error);
      delete file;
      return 0;
    case ZIP_SOURCE_SEEK: {
      const zip_int64_t to = zip_source_seek_compute_offset(file->position, file->size, data, length, &file->error);
      if (to < 0) return -1;
      file->position = static_cast<zip_uint64_t>(to);
      return 0;
    }
    case ZIP_SOURCE_TELL:
      return static_cast<zip_int64_t>(file->position);
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                            ZIP_SOURCE_SUPPORTS, -1);
    default:
      zip_error_set(&file->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

}  // namespace

ZipHandle OpenWindowedArchive(host::File& archive, int flags, int& error) {
  const std::optional<host::FileStatus> info = archive.Status();
  if (!info) {
    error = ZIP_ER_READ;
    return nullptr;
  }
  auto* file = new WindowedFile{std::move(archive), static_cast<zip_uint64_t>(info->size),
                                static_cast<time_t>(info->modified.seconds), 0, 0, {}, {}};
  zip_error_init(&file->error);
  zip_error_t open_error;
  zip_error_init(&open_error);
  zip_source_t* source = zip_source_function_create(Callback, file, &open_error);
  if (!source) {
    archive = std::move(file->file);
    zip_error_fini(&file->error);
    delete file;
    error = zip_error_code_zip(&open_error);
    zip_error_fini(&open_error);
    return nullptr;
  }
  zip_t* zip = zip_open_from_source(source, flags, &open_error);
  if (!zip) {
    archive = std::move(file->file);  // the caller's again
    zip_source_free(source);
    error = zip_error_code_zip(&open_error);
    zip_error_fini(&open_error);
    return nullptr;
  }
  zip_error_fini(&open_error);
  return ZipHandle(zip);
}
