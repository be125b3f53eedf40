#pragma once
// Writing members' data into the files made for them: worker threads, one per core, inflate
// members side by side, each through its own libzip handle of the archive (a handle serves one
// thread), while the calling thread keeps the order and lets events run.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/file.h"
#include "zip/libzip_handle.h"

/// A member's file while it is written: removed again unless it was completed.
class PartialFile {
 public:
  explicit PartialFile(std::string path) : path_(std::move(path)) {}
  ~PartialFile();
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;
  void Keep() { kept_ = true; }

 private:
  std::string path_;
  bool kept_ = false;
};

/// A member's data on its way into the file made for it, by a worker or on the spot.
struct MemberData {
  MemberData(std::uint64_t member_index, std::uint64_t declared_size, std::string target_path, host::File file)
      : index(member_index), declared(declared_size), target(std::move(target_path)), out(std::move(file)), partial(target) {}

  enum class Result { kPending, kWritten, kDamaged, kWriteFailed, kCancelled };

  const std::uint64_t index;
  const std::uint64_t declared;
  const std::string target;
  host::File out;
  PartialFile partial;
  Result result = Result::kPending;
  std::string_view damage;  ///< kDamaged: the reading error's text
  std::string damage_cause;  ///< kDamaged: what was found ("CRC error", "larger than its declared size")
  int write_error = 0;      ///< kWriteFailed: errno
};

class MemberInflater;

class MemberWriters {
 public:
  /// Starts one worker per core (at most four). Handles holds the workers' own handles of the
  /// archive at Path and keeps them for the next extraction of the same file; missing ones are
  /// opened as long as the file opened is still the one with Device and Inode. Without any handle
  /// there are no workers, and members are written on the spot through Own.
  MemberWriters(zip_t* own, const std::string& path, std::uint64_t device, std::uint64_t inode, std::vector<ZipHandle>& handles);
  /// Cancels what the workers have not finished and waits for them.
  ~MemberWriters();
  MemberWriters(const MemberWriters&) = delete;
  MemberWriters& operator=(const MemberWriters&) = delete;

  bool Parallel() const { return !threads_.empty(); }

  /// Hands Data to the workers (Parallel only); Data stays alive until Await returns or the
  /// writers are gone.
  void Submit(MemberData* data);

  /// Waits until a worker has written Data, letting Pump run every 15 ms meanwhile.
  void Await(const MemberData& data, const std::function<void()>& pump);

  /// Writes Data on the spot, in this thread, letting Pump run every 15 ms meanwhile.
  void WriteHere(MemberData& data, const std::function<void()>& pump);

 private:
  void Work(zip_t* zip);

  zip_t* own_;
  std::unique_ptr<MemberInflater> here_;
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable work_done_;
  std::deque<MemberData*> queue_;
  unsigned idle_workers_ = 0;
  const MemberData* awaited_ = nullptr;
  bool stopping_ = false;
  std::atomic<bool> cancel_{false};
  std::vector<std::thread> threads_;
};
