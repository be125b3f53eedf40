#include "zip/zip_member_writers.h"

#include <libdeflate.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "host/file_system.h"
#include "zip/zip_archive.h"
#include "zip/zip_file_source.h"
#include "zip/zip_reading_error.h"

namespace {

constexpr auto kPumpInterval = std::chrono::milliseconds(15);
constexpr unsigned kMaxWorkers = 4;
// Members up to this size are inflated in one piece; larger ones pass through a streaming buffer,
// so that memory does not grow with the members' size.
constexpr std::uint64_t kWholeMemberLimit = 1 << 20;
constexpr std::size_t kStreamBuffer = 64 * 1024;

struct DecompressorFree {
  void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};

}  // namespace

PartialFile::~PartialFile() {
  if (!kept_) host::DeleteExactPath(path_);
}

// Inflates members into their files, one thread's buffers. A member that is stored or deflated and
// small enough is read in one piece, inflated with libdeflate and checked against its CRC-32; any
// other member, and any member whose data does not come out whole and right that way, is read
// through libzip's own stream, so that damaged data is reported with exactly libzip's verdict.
class MemberInflater {
 public:
  using Result = MemberData::Result;

  Result Write(zip_t* zip, MemberData& data, const std::atomic<bool>& cancel, const std::function<void()>& pump) {
    if (cancel.load(std::memory_order_relaxed)) return Result::kCancelled;
    if (const std::optional<Result> result = WriteWhole(zip, data)) return *result;
    return WriteStreamed(zip, data, cancel, pump);
  }

 private:
  // The member's data read and checked in one piece and written, or nullopt when that did not
  // work out and nothing was written.
  std::optional<Result> WriteWhole(zip_t* zip, MemberData& data) {
    if (data.declared > kWholeMemberLimit) return std::nullopt;
    zip_stat_t info;
    zip_stat_init(&info);
    constexpr zip_uint64_t kNeeded = ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_SIZE;
    if (zip_stat_index(zip, data.index, 0, &info) != 0 || (info.valid & kNeeded) != kNeeded ||
        info.size != data.declared)
      return std::nullopt;
    const bool deflated = info.comp_method == ZIP_CM_DEFLATE;
    if (!deflated && !(info.comp_method == ZIP_CM_STORE && info.comp_size == info.size)) return std::nullopt;
    // Deflate never needs much more room than the data itself.
    if (info.comp_size > 2 * kWholeMemberLimit) return std::nullopt;
    ZipFileHandle raw(zip_fopen_index(zip, data.index, ZIP_FL_COMPRESSED));
    if (!raw) return std::nullopt;
    if (compressed_.size() < info.comp_size) compressed_.resize(info.comp_size);
    std::uint64_t have = 0;
    while (have < info.comp_size) {
      const zip_int64_t got = zip_fread(raw.get(), compressed_.data() + have, info.comp_size - have);
      if (got <= 0) return std::nullopt;
      have += static_cast<std::uint64_t>(got);
    }
    const char* bytes = compressed_.data();
    const auto size = static_cast<std::size_t>(data.declared);
    if (deflated) {
      if (!decompressor_) decompressor_.reset(libdeflate_alloc_decompressor());
      if (!inflated_) inflated_ = std::make_unique_for_overwrite<char[]>(kWholeMemberLimit);
      std::size_t out = 0;
      if (!decompressor_ ||
          libdeflate_deflate_decompress_ex(decompressor_.get(), compressed_.data(), info.comp_size, inflated_.get(),
                                           size, nullptr, &out) != LIBDEFLATE_SUCCESS ||
          out != size)
        return std::nullopt;
      bytes = inflated_.get();
    }
    if (libdeflate_crc32(0, bytes, size) != info.crc) return std::nullopt;
    if (!data.out.WriteAll(bytes, size) || !data.out.Close()) {
      data.write_error = errno;
      return Result::kWriteFailed;
    }
    return Result::kWritten;
  }

  Result WriteStreamed(zip_t* zip, MemberData& data, const std::atomic<bool>& cancel,
                       const std::function<void()>& pump) {
    auto damaged = [&data](std::string_view text, std::string cause) {
      data.damage = text;
      data.damage_cause = std::move(cause);
      return Result::kDamaged;
    };
    auto damaged_by = [&damaged](zip_error_t* error) {
      return damaged(ReadingErrorText(zip_error_code_zip(error)), zip_error_strerror(error));
    };
    auto write_failed = [&data] {
      data.write_error = errno;
      return Result::kWriteFailed;
    };
    ZipFileHandle source(zip_fopen_index(zip, data.index, 0));
    if (!source) return damaged_by(zip_get_error(zip));
    if (compressed_.size() < kStreamBuffer) compressed_.resize(kStreamBuffer);
    std::uint64_t total = 0;
    auto last_pump = std::chrono::steady_clock::now();
    for (;;) {
      if (cancel.load(std::memory_order_relaxed)) return Result::kCancelled;
      const zip_int64_t got = zip_fread(source.get(), compressed_.data(), kStreamBuffer);
      if (got < 0) return damaged_by(zip_file_get_error(source.get()));
      if (got == 0) break;
      total += static_cast<std::uint64_t>(got);
      if (total > data.declared) return damaged(kError5ReadingZip, "larger than its declared size");
      if (!data.out.WriteAll(compressed_.data(), static_cast<std::size_t>(got))) return write_failed();
      if (pump && std::chrono::steady_clock::now() - last_pump >= kPumpInterval) {
        pump();
        last_pump = std::chrono::steady_clock::now();
      }
    }
    // The CRC is checked when the end has been read; zip_fclose reports what it found.
    const int close_error = zip_fclose(source.release());
    if (close_error != 0) {
      zip_error_t detail;
      zip_error_init_with_code(&detail, close_error);
      const Result result = damaged_by(&detail);
      zip_error_fini(&detail);
      return result;
    }
    if (total != data.declared) return damaged(kError2ReadingZip, "shorter than its declared size");
    if (!data.out.Close()) return write_failed();
    return Result::kWritten;
  }

  std::vector<char> compressed_;  ///< a whole member's compressed data, or the streaming buffer
  std::unique_ptr<char[]> inflated_;
  std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor_;
};

MemberWriters::MemberWriters(zip_t* own, const std::string& path, std::uint64_t device, std::uint64_t inode,
                             std::vector<ZipHandle>& handles)
    : own_(own), here_(std::make_unique<MemberInflater>()) {
  const unsigned wanted = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxWorkers);
  while (handles.size() < wanted) {
    host::File file = host::OpenForReading(path);
    const std::optional<host::FileStatus> info = file.IsOpen() ? file.Status() : std::nullopt;
    if (!info || info->device != device || info->inode != inode) break;
    int error = 0;
    ZipHandle zip = OpenWindowedArchive(file, ZIP_RDONLY, error);
    if (!zip) break;
    handles.push_back(std::move(zip));
  }
  for (std::size_t i = 0; i < std::min<std::size_t>(wanted, handles.size()); ++i)
    threads_.emplace_back([this, zip = handles[i].get()] { Work(zip); });
}

MemberWriters::~MemberWriters() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  cancel_ = true;
  work_ready_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void MemberWriters::Submit(MemberData* data) {
  bool wake;
  {
    const std::lock_guard lock(mutex_);
    queue_.push_back(data);
    wake = idle_workers_ > 0;
  }
  // A busy worker takes the next member from the queue without being woken.
  if (wake) work_ready_.notify_one();
}

void MemberWriters::Await(const MemberData& data, const std::function<void()>& pump) {
  std::unique_lock lock(mutex_);
  auto last_pump = std::chrono::steady_clock::now();
  while (data.result == MemberData::Result::kPending) {
    awaited_ = &data;
    work_done_.wait_until(lock, last_pump + kPumpInterval);
    awaited_ = nullptr;
    if (data.result == MemberData::Result::kPending && std::chrono::steady_clock::now() - last_pump >= kPumpInterval) {
      lock.unlock();
      pump();
      lock.lock();
      last_pump = std::chrono::steady_clock::now();
    }
  }
}

void MemberWriters::WriteHere(MemberData& data, const std::function<void()>& pump) {
  data.result = here_->Write(own_, data, cancel_, pump);
}

void MemberWriters::Work(zip_t* zip) {
  const std::function<void()> no_pump;
  MemberInflater inflater;
  std::unique_lock lock(mutex_);
  for (;;) {
    while (!stopping_ && queue_.empty()) {
      ++idle_workers_;
      work_ready_.wait(lock);
      --idle_workers_;
    }
    if (stopping_) return;
    MemberData* data = queue_.front();
    queue_.pop_front();
    lock.unlock();
    const MemberData::Result result = inflater.Write(zip, *data, cancel_, no_pump);
    lock.lock();
    data->result = result;
    // Only the member the calling thread waits for wakes it.
    if (data == awaited_) work_done_.notify_all();
  }
}
