#include "platform/zip_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "platform/file_descriptor.h"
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
constexpr auto kPumpInterval = std::chrono::milliseconds(15);
constexpr std::string_view kDirectoryReason = "directory";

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

// True when a stored name climbs out of the directory it would be extracted into: it starts at a
// root ("/", a backslash, "C:") or holds a ".." component.
bool LeadsOutside(std::string_view stored) {
  if (stored.starts_with('/') || stored.starts_with('\\')) return true;
  if (stored.size() >= 2 && stored[1] == ':') return true;
  std::size_t start = 0;
  while (start <= stored.size()) {
    std::size_t end = stored.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = stored.size();
    if (stored.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

// Why a member is no file that may be extracted (a directory, a link, a device, an encrypted
// member, a name without a file name), or nullopt.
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

// What tells one state of a file from another: a file rewritten or replaced differs in it, as long
// as its last change lies further back than the coarse ticks of file times.
struct FileIdentity {
  explicit FileIdentity(const struct stat& info)
      : device(info.st_dev),
        inode(info.st_ino),
        size(info.st_size),
        modified{info.st_mtim.tv_sec, info.st_mtim.tv_nsec},
        changed{info.st_ctim.tv_sec, info.st_ctim.tv_nsec} {}
  bool operator==(const FileIdentity&) const = default;

  /// True when the file was last changed at least a second ago, so that a change from now on
  /// shows in its identity.
  bool Settled() const {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return changed.first + 1 < now.tv_sec;
  }

  dev_t device;
  ino_t inode;
  off_t size;
  std::pair<time_t, long> modified;
  std::pair<time_t, long> changed;
};

// Members planned ahead of the one being finished, at most; the workers write those meanwhile.
constexpr std::size_t kPlannedAhead = 16;
constexpr unsigned kMaxWorkers = 4;

// A member's data on its way into the file made for it, by a worker or on the spot.
struct MemberData {
  MemberData(std::uint64_t member_index, std::uint64_t declared_size, std::string target_path, int fd)
      : index(member_index), declared(declared_size), target(std::move(target_path)), out(fd), partial(target) {}

  enum class Result { kPending, kWritten, kDamaged, kWriteFailed, kCancelled };

  const std::uint64_t index;
  const std::uint64_t declared;
  const std::string target;
  FileDescriptor out;
  PartialFile partial;
  Result result = Result::kPending;
  std::string_view damage;  ///< kDamaged: the reading error's text
  int write_error = 0;      ///< kWriteFailed: errno
};

// Inflates the member into its file and closes it; the result says how that went (with the
// damage or the write error in Data). Pump (may be empty) runs every kPumpInterval.
MemberData::Result WriteMemberData(zip_t* zip, MemberData& data, const std::atomic<bool>& cancel,
                                   const std::function<void()>& pump) {
  using Result = MemberData::Result;
  auto damaged = [&data](std::string_view text) {
    data.damage = text;
    return Result::kDamaged;
  };
  auto write_failed = [&data] {
    data.write_error = errno;
    return Result::kWriteFailed;
  };
  ZipFileHandle source(zip_fopen_index(zip, data.index, 0));
  if (!source) return damaged(ReadingErrorText(zip_error_code_zip(zip_get_error(zip))));
  std::string buffer(64 * 1024, '\0');
  std::uint64_t total = 0;
  auto last_pump = std::chrono::steady_clock::now();
  for (;;) {
    if (cancel.load(std::memory_order_relaxed)) return Result::kCancelled;
    const zip_int64_t got = zip_fread(source.get(), buffer.data(), buffer.size());
    if (got < 0) return damaged(ReadingErrorText(zip_error_code_zip(zip_file_get_error(source.get()))));
    if (got == 0) break;
    total += static_cast<std::uint64_t>(got);
    if (total > data.declared) return damaged(kError5ReadingZip);
    if (!WriteAll(data.out.get(), buffer.data(), static_cast<std::size_t>(got))) return write_failed();
    if (pump && std::chrono::steady_clock::now() - last_pump >= kPumpInterval) {
      pump();
      last_pump = std::chrono::steady_clock::now();
    }
  }
  // The CRC is checked when the end has been read; zip_fclose reports what it found.
  const int close_error = zip_fclose(source.release());
  if (close_error != 0) return damaged(ReadingErrorText(close_error));
  if (total != data.declared) return damaged(kError2ReadingZip);
  if (!data.out.Close()) return write_failed();
  return Result::kWritten;
}

}  // namespace

struct ZipComponent::Archive {
  ZipHandle zip;
  FileIdentity identity;
  bool settled;  ///< the identity was settled when the archive was opened
  std::string path;  ///< as it was opened
  std::vector<ZipHandle> worker_zips;  ///< the workers' own handles of the same file
};

struct ZipComponent::PlannedMember {
  MemberOutcome outcome = MemberOutcome::kNotSelected;
  std::string log_line;          ///< logged when the member is finished
  std::string_view error;        ///< raised when the member is finished
  std::string fatal;             ///< logged, shown and raised as kFatalDllError when finished
  std::unique_ptr<MemberData> data;  ///< the member's data to be written
  bool flattened = false;        ///< its stored path leads outside
};

// Workers that inflate members into their files, one per core, each through its own handle of
// the archive (a libzip handle serves one thread), while the calling thread keeps the order and
// lets events run. When the archive's file cannot be opened again as the same file there are
// none, and the members are written on the spot through the component's own handle.
class ZipComponent::MemberWriters {
 public:
  explicit MemberWriters(Archive& archive) {
    const unsigned wanted = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxWorkers);
    while (archive.worker_zips.size() < wanted) {
      FileDescriptor fd(::open(archive.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
      struct stat info {};
      if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || info.st_dev != archive.identity.device ||
          info.st_ino != archive.identity.inode)
        break;
      int error = 0;
      ZipHandle zip(zip_fdopen(fd.get(), ZIP_RDONLY, &error));
      if (!zip) break;
      fd.release();
      archive.worker_zips.push_back(std::move(zip));
    }
    for (std::size_t i = 0; i < std::min<std::size_t>(wanted, archive.worker_zips.size()); ++i)
      threads_.emplace_back([this, zip = archive.worker_zips[i].get()] { Work(zip); });
  }
  ~MemberWriters() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    cancel_ = true;
    work_ready_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }
  MemberWriters(const MemberWriters&) = delete;
  MemberWriters& operator=(const MemberWriters&) = delete;

  bool Parallel() const { return !threads_.empty(); }

  void Submit(MemberData* data) {
    {
      const std::lock_guard lock(mutex_);
      queue_.push_back(data);
    }
    work_ready_.notify_one();
  }

  /// Waits until a worker has written Data, letting Pump run every kPumpInterval meanwhile.
  void Await(const MemberData& data, const std::function<void()>& pump) {
    std::unique_lock lock(mutex_);
    auto last_pump = std::chrono::steady_clock::now();
    while (data.result == MemberData::Result::kPending) {
      work_done_.wait_until(lock, last_pump + kPumpInterval);
      if (data.result == MemberData::Result::kPending && std::chrono::steady_clock::now() - last_pump >= kPumpInterval) {
        lock.unlock();
        pump();
        lock.lock();
        last_pump = std::chrono::steady_clock::now();
      }
    }
  }

  /// Writes Data on the spot, in this thread.
  void WriteHere(zip_t* zip, MemberData& data, const std::function<void()>& pump) {
    data.result = WriteMemberData(zip, data, cancel_, pump);
  }

 private:
  void Work(zip_t* zip) {
    const std::function<void()> no_pump;
    std::unique_lock lock(mutex_);
    for (;;) {
      work_ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      MemberData* data = queue_.front();
      queue_.pop_front();
      lock.unlock();
      const MemberData::Result result = WriteMemberData(zip, *data, cancel_, no_pump);
      lock.lock();
      data->result = result;
      work_done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable work_done_;
  std::deque<MemberData*> queue_;
  bool stopping_ = false;
  std::atomic<bool> cancel_{false};
  std::vector<std::thread> threads_;
};

ZipComponent::ZipComponent(ZipObserver observer) : observer_(std::move(observer)) {}

ZipComponent::~ZipComponent() = default;

void ZipComponent::ShowMessage(std::string_view text) const {
  if (observer_.show_message) observer_.show_message(text);
}

void ZipComponent::LogLine(std::string_view line) const {
  if (observer_.log_line) observer_.log_line(line);
}

void ZipComponent::RaiseFatal(const std::string& reason) const {
  LogLine(reason);
  ShowMessage(reason);
  Raise(kFatalDllError);
}

void ZipComponent::Pump() const {
  if (observer_.pump) observer_.pump();
}

void ZipComponent::SetZipFilename(std::string_view path) {
  zip_filename_ = path;
  std::unique_ptr<Archive> previous = std::move(archive_);
  archive_missing_ = true;
  const std::string resolved = fs_layer::ResolvePath(path);
  FileDescriptor fd(::open(resolved.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return;
    Raise(CannotOpenText(path));
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) Raise(CannotOpenText(path));
  archive_missing_ = false;
  // The schedule unpacks one archive for several stages: an unchanged file keeps the directory that
  // was read and checked for the first of them.
  if (previous && previous->settled && previous->identity == FileIdentity(info)) {
    archive_ = std::move(previous);
    if (zip_get_num_entries(archive_->zip.get(), 0) <= 0) ShowMessage(kNoValidZipEntries);
    return;
  }
  previous.reset();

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
  const FileIdentity identity(info);
  archive_ = std::make_unique<Archive>(Archive{std::move(zip), identity, identity.Settled(), resolved, {}});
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
      // This run is the only writer of its TempDir: one listing serves every member's name test.
      base_entries_.emplace(base_dir);
      const auto count = static_cast<std::uint64_t>(std::max<zip_int64_t>(zip_get_num_entries(archive_->zip.get(), 0), 0));
      // The members are finished in archive order, so that the log, the files and an error are the
      // same as when each member is written before the next is looked at. Declared before the
      // writers, the planned members outlive them: the workers stop before unfinished files go.
      std::deque<PlannedMember> planned;
      MemberWriters writers(*archive_);
      const std::size_t ahead = writers.Parallel() ? kPlannedAhead : 1;
      std::size_t skipped = 0;
      std::size_t flattened = 0;
      std::uint64_t next = 0;
      bool stop = false;
      while (!planned.empty() || (next < count && !stop)) {
        while (next < count && !stop && planned.size() < ahead) {
          PlannedMember member = PlanMember(next++, base_dir);
          if (member.outcome == MemberOutcome::kNotSelected) {
            Pump();
            continue;
          }
          if (member.data && writers.Parallel()) writers.Submit(member.data.get());
          stop = !member.error.empty() || !member.fatal.empty();
          planned.push_back(std::move(member));
        }
        if (planned.empty()) continue;
        const MemberOutcome outcome = FinishMember(planned.front(), writers);
        if (outcome == MemberOutcome::kSkipped) ++skipped;
        if (outcome == MemberOutcome::kWritten && planned.front().flattened) ++flattened;
        planned.pop_front();
        Pump();
      }
      ShowIrregularMembers(skipped, flattened);
    } else {
      LogLine("Cannot extract " + zip_filename_ + ": " + base_dir_ + " is not a directory");
    }
  }
  spec_args_.clear();
}

void ZipComponent::ShowIrregularMembers(std::size_t skipped, std::size_t flattened) const {
  const std::string archive(BaseName(zip_filename_));
  std::string text;
  if (skipped == 1) text = archive + ": 1 member was not extracted (see the run log).";
  if (skipped > 1) text = archive + ": " + std::to_string(skipped) + " members were not extracted (see the run log).";
  if (flattened > 0 && !text.empty()) text += "\n";
  if (flattened == 1)
    text += archive + ": 1 member whose stored path leads outside was extracted under its file name alone.";
  if (flattened > 1)
    text += archive + ": " + std::to_string(flattened) +
            " members whose stored paths lead outside were extracted under their file names alone.";
  if (!text.empty()) ShowMessage(text);
}

std::optional<std::string> ZipComponent::RefusalReason(std::uint64_t index, std::string_view stored,
                                                       std::string_view base) const {
  if (auto reason = MemberKindRefusal(archive_->zip.get(), index, stored, base)) return reason;
  if (base_entries_->Exists(base)) return std::string(base) + " exists";
  return std::nullopt;
}

ZipComponent::PlannedMember ZipComponent::PlanMember(std::uint64_t index, const std::string& base_dir) {
  PlannedMember member;
  zip_t* zip = archive_->zip.get();
  const char* raw_name = zip_get_name(zip, index, ZIP_FL_ENC_RAW);
  const std::string stored = raw_name ? raw_name : "";
  const std::string_view base = BaseName(stored);
  if (!MatchesSpecification(base)) return member;
  member.outcome = MemberOutcome::kSkipped;
  const std::string target = host::Join(base_dir, base);
  if (stored.empty()) {
    member.log_line = "Skipped a member without a name";
    return member;
  }
  if (const auto reason = RefusalReason(index, stored, base)) {
    member.log_line = "Skipped " + stored + ": " + *reason;
    if (*reason == kDirectoryReason) member.outcome = MemberOutcome::kDirectory;
    return member;
  }

  zip_stat_t info;
  zip_stat_init(&info);
  if (zip_stat_index(zip, index, 0, &info) != 0 || !(info.valid & ZIP_STAT_SIZE)) {
    member.error = ReadingErrorText(zip_error_code_zip(zip_get_error(zip)));
    return member;
  }
  const std::uint64_t declared = info.size;
  if (const auto free_space = fs_layer::FreeSpace(base_dir); free_space && declared > *free_space) {
    member.fatal = "Cannot extract " + stored + ": " + std::to_string(declared) + " bytes needed, " +
                   std::to_string(*free_space) + " bytes free in " + base_dir;
    return member;
  }

  const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (out < 0) {
    if (errno == EEXIST) {
      member.log_line = "Skipped " + stored + ": " + std::string(base) + " exists";
    } else if (errno == ENAMETOOLONG) {
      member.log_line = "Skipped " + stored + ": name too long";
    } else {
      member.fatal = "Cannot write " + target + ": " + std::strerror(errno);
    }
    return member;
  }
  base_entries_->AddFile(base);
  member.outcome = MemberOutcome::kWritten;
  member.data = std::make_unique<MemberData>(index, declared, target, out);
  member.flattened = LeadsOutside(stored);
  return member;
}

ZipComponent::MemberOutcome ZipComponent::FinishMember(PlannedMember& member, MemberWriters& writers) {
  if (!member.log_line.empty()) LogLine(member.log_line);
  if (!member.error.empty()) Raise(member.error);
  if (!member.fatal.empty()) RaiseFatal(member.fatal);
  if (!member.data) return member.outcome;
  MemberData& data = *member.data;
  const std::function<void()> pump = [this] { Pump(); };
  if (writers.Parallel())
    writers.Await(data, pump);
  else
    writers.WriteHere(archive_->zip.get(), data, pump);
  if (data.result == MemberData::Result::kDamaged) Raise(data.damage);
  if (data.result != MemberData::Result::kWritten)
    RaiseFatal("Cannot write " + data.target + ": " + std::strerror(data.write_error));
  data.partial.Keep();
  return member.outcome;
}

namespace {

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

bool IsDirectoryReason(std::string_view reason) { return reason == kDirectoryReason; }

ZipArchiveReading ReadZipArchive(std::string_view path, const std::function<bool(std::string_view)>& keep_data) {
  ZipArchiveReading reading;
  const std::string resolved = fs_layer::ResolvePath(path);
  FileDescriptor fd(::open(resolved.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat info {};
  if (fd.get() < 0) {
    reading.missing = errno == ENOENT || errno == ENOTDIR;
    reading.error = reading.missing ? "missing" : std::strerror(errno);
    return reading;
  }
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    reading.error = "not a regular file";
    return reading;
  }
  int error = 0;
  ZipHandle zip(zip_fdopen(fd.get(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
  if (!zip) {
    zip_error_t detail;
    zip_error_init_with_code(&detail, error);
    reading.error = std::string(error == ZIP_ER_NOZIP && !HasEntryHeader(fd.get()) ? kNoValidZipEntries
                                                                                  : ReadingErrorText(error)) +
                    " (" + zip_error_strerror(&detail) + ")";
    zip_error_fini(&detail);
    return reading;
  }
  fd.release();
  const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
  if (count <= 0) reading.error = kNoValidZipEntries;
  std::string buffer(64 * 1024, '\0');
  for (zip_int64_t index = 0; index < count; ++index) {
    ZipMemberReading member;
    const auto at = static_cast<std::uint64_t>(index);
    const char* raw_name = zip_get_name(zip.get(), at, ZIP_FL_ENC_RAW);
    member.stored_name = raw_name ? raw_name : "";
    member.base_name = BaseName(member.stored_name);
    member.leads_outside = LeadsOutside(member.stored_name);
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
