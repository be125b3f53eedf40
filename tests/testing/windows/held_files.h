#pragma once
// Files held open by another process, as a running board holds its program and control files.

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

/// How the holder shares what it holds.
enum class HolderSharing { kNone, kRead };

/// Starts the holder program, file-holder.exe, on Paths and returns once it holds them
/// all; throws when it cannot. The holder lets go when Release is called or the object ends.
class HeldFiles {
 public:
  HeldFiles(const std::vector<std::string>& paths, HolderSharing sharing);
  ~HeldFiles();
  HeldFiles(const HeldFiles&) = delete;
  HeldFiles& operator=(const HeldFiles&) = delete;

  /// The holder's process id.
  std::int64_t ProcessId() const { return process_id_; }
  /// Closes the files and waits for the holder to end.
  void Release();

 private:
  std::intptr_t process_ = -1;
  std::intptr_t input_ = -1;
  std::int64_t process_id_ = 0;
};

}  // namespace testing_support
