#include "platform/zip_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/file_system.h"
#include "platform/host_path.h"

namespace {

struct ZipDiscard {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipDiscard>;

struct ZipFileClose {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ZipFileHandle = std::unique_ptr<zip_file_t, ZipFileClose>;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  bool Close() { return fd_ < 0 || ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

// A member's file while it is written: removed again unless it was completed.
class PartialFile {
 public:
  explicit PartialFile(std::string path) : path_(std::move(path)) {}
  ~PartialFile() {
    if (!kept_) ::unlink(path_.c_str());
  }
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;
  void Keep() { kept_ = true; }

 private:
  std::string path_;
  bool kept_ = false;
};

// How far the scan for a local entry header reaches before a file counts as holding none.
constexpr std::size_t kEntryHeaderScanLimit = 60000;
constexpr auto kPumpInterval = std::chrono::milliseconds(50);

// The component's texts for libzip's errors:
//   "Error reading Zip File"  the archive cannot be read to its end: read, seek or tell failures,
//                             entries that begin but whose end record was cut off;
//   "Error 2 ..."             the archive's records contradict each other (or span disks);
//   "Error 3 ..."             member data damaged: CRC mismatch, compressed data invalid;
//   "Error 4 ..."             a compression or encryption method that cannot be read;
//   "Error 5 ..."             a member larger than its declared size, or sizes beyond memory.
std::string_view ReadingErrorText(int zip_error) {
  switch (zip_error) {
    case ZIP_ER_INCONS:
    case ZIP_ER_MULTIDISK:
      return kError2ReadingZip;
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
      return kError3ReadingZip;
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
      return kError4ReadingZip;
    case ZIP_ER_MEMORY:
      return kError5ReadingZip;
    default:
      return kErrorReadingZip;
  }
}

[[noreturn]] void Raise(std::string_view text) { throw ZipError(std::string(text)); }

// True when a local entry header signature starts within the scanned head of the file.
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

// The part of a stored name after its last "/" or "\", trailing separators ignored.
std::string_view BaseName(std::string_view stored) {
  while (!stored.empty() && (stored.back() == '/' || stored.back() == '\\')) stored.remove_suffix(1);
  const auto cut = stored.find_last_of("/\\");
  return cut == std::string_view::npos ? stored : stored.substr(cut + 1);
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

struct ZipComponent::Archive {
  ZipHandle zip;
};

ZipComponent::ZipComponent(ZipObserver observer) : observer_(std::move(observer)) {}

ZipComponent::~ZipComponent() = default;

void ZipComponent::ShowMessage(std::string_view text) const {
  if (observer_.show_message) observer_.show_message(text);
}

void ZipComponent::LogLine(std::string_view line) const {
  if (observer_.log_line) observer_.log_line(line);
}

void ZipComponent::Pump() const {
  if (observer_.pump) observer_.pump();
}

void ZipComponent::SetZipFilename(std::string_view path) {
  zip_filename_ = path;
  archive_.reset();
  archive_missing_ = true;
  FileDescriptor fd(::open(fs_layer::ResolvePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return;
    Raise(CannotOpenText(path));
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) Raise(CannotOpenText(path));
  archive_missing_ = false;

  int error = 0;
  ZipHandle zip(zip_fdopen(fd.get(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
  if (!zip) {
    if (error == ZIP_ER_NOZIP && !HasEntryHeader(fd.get())) {
      ShowMessage(kNoValidZipEntries);
      return;
    }
    Raise(ReadingErrorText(error));
  }
  fd.release();  // libzip owns it now
  if (zip_get_num_entries(zip.get(), 0) <= 0) ShowMessage(kNoValidZipEntries);
  archive_ = std::make_unique<Archive>(Archive{std::move(zip)});
}

std::string ZipComponent::CannotOpenText(std::string_view path) {
  std::string text(kCannotOpenFile);
  text.replace(text.find("%s"), 2, path);
  return text;
}

bool ZipComponent::MatchesSpecification(std::string_view name) const {
  for (const std::string& spec : spec_args_) {
    if (fs_layer::WildcardMatch(spec, name)) return true;
  }
  return false;
}

void ZipComponent::Extract() {
  if (archive_missing_) {
    ShowMessage(kNoZipFileSpecified);
  } else if (archive_) {
    if (fs_layer::IsEnterableDirectory(base_dir_)) {
      const std::string base_dir = fs_layer::ResolvePath(base_dir_);
      const zip_int64_t count = zip_get_num_entries(archive_->zip.get(), 0);
      for (zip_int64_t index = 0; index < count; ++index) {
        ExtractMember(static_cast<std::uint64_t>(index), base_dir);
        Pump();
      }
    } else {
      LogLine("Cannot extract " + zip_filename_ + ": " + base_dir_ + " is not a directory");
    }
  }
  spec_args_.clear();
}

std::optional<std::string> ZipComponent::RefusalReason(std::uint64_t index, std::string_view stored,
                                                       std::string_view base, const std::string& target) const {
  zip_t* zip = archive_->zip.get();
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  zip_file_get_external_attributes(zip, index, 0, &opsys, &attributes);
  const mode_t type = opsys == ZIP_OPSYS_UNIX ? static_cast<mode_t>(attributes >> 16) & S_IFMT : 0;
  if (stored.back() == '/' || stored.back() == '\\' || type == S_IFDIR) return "directory";
  if (base.empty() || base == "." || base == "..") return "not a file name";
  if (type == S_IFLNK) return "link";
  if (type != 0 && type != S_IFREG) return "not a regular file";
  zip_stat_t info;
  zip_stat_init(&info);
  if (zip_stat_index(zip, index, 0, &info) == 0 && (info.valid & ZIP_STAT_ENCRYPTION_METHOD) &&
      info.encryption_method != ZIP_EM_NONE)
    return "encrypted";
  if (fs_layer::Exists(target)) return std::string(base) + " exists";
  return std::nullopt;
}

void ZipComponent::ExtractMember(std::uint64_t index, const std::string& base_dir) {
  zip_t* zip = archive_->zip.get();
  const char* raw_name = zip_get_name(zip, index, ZIP_FL_ENC_RAW);
  const std::string stored = raw_name ? raw_name : "";
  const std::string_view base = BaseName(stored);
  if (!MatchesSpecification(base)) return;
  const std::string target = host::Join(base_dir, base);
  if (stored.empty()) {
    LogLine("Skipped a member without a name");
    return;
  }
  if (const auto reason = RefusalReason(index, stored, base, target)) {
    LogLine("Skipped " + stored + ": " + *reason);
    return;
  }

  zip_stat_t info;
  zip_stat_init(&info);
  if (zip_stat_index(zip, index, 0, &info) != 0 || !(info.valid & ZIP_STAT_SIZE))
    Raise(ReadingErrorText(zip_error_code_zip(zip_get_error(zip))));
  const std::uint64_t declared = info.size;
  if (const auto free_space = fs_layer::FreeSpace(base_dir); free_space && declared > *free_space) {
    LogLine("Cannot extract " + stored + ": " + std::to_string(declared) + " bytes needed, " +
            std::to_string(*free_space) + " bytes free in " + base_dir);
    Raise(kFatalDllError);
  }

  ZipFileHandle source(zip_fopen_index(zip, index, 0));
  if (!source) Raise(ReadingErrorText(zip_error_code_zip(zip_get_error(zip))));

  FileDescriptor out(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (out.get() < 0) {
    if (errno == EEXIST) {
      LogLine("Skipped " + stored + ": " + std::string(base) + " exists");
      return;
    }
    if (errno == ENAMETOOLONG) {
      LogLine("Skipped " + stored + ": name too long");
      return;
    }
    LogLine("Cannot write " + target + ": " + std::strerror(errno));
    Raise(kFatalDllError);
  }
  PartialFile partial(target);
  std::string buffer(64 * 1024, '\0');
  std::uint64_t total = 0;
  auto last_pump = std::chrono::steady_clock::now();
  for (;;) {
    const zip_int64_t got = zip_fread(source.get(), buffer.data(), buffer.size());
    if (got < 0) Raise(ReadingErrorText(zip_error_code_zip(zip_file_get_error(source.get()))));
    if (got == 0) break;
    total += static_cast<std::uint64_t>(got);
    if (total > declared) Raise(kError5ReadingZip);
    if (!WriteAll(out.get(), buffer.data(), static_cast<std::size_t>(got))) {
      LogLine("Cannot write " + target + ": " + std::strerror(errno));
      Raise(kFatalDllError);
    }
    if (std::chrono::steady_clock::now() - last_pump >= kPumpInterval) {
      Pump();
      last_pump = std::chrono::steady_clock::now();
    }
  }
  // The CRC is checked when the end has been read; zip_fclose reports what it found.
  const int close_error = zip_fclose(source.release());
  if (close_error != 0) Raise(ReadingErrorText(close_error));
  if (total != declared) Raise(kError2ReadingZip);
  if (!out.Close()) {
    LogLine("Cannot write " + target + ": " + std::strerror(errno));
    Raise(kFatalDllError);
  }
  partial.Keep();
}
