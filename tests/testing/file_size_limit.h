#pragma once
// Makes writes of this process fail with "File too large" past a size, as a full disk makes them
// fail, until Restore or destruction. POSIX hosts only: Windows has no such limit.

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>

namespace testing_support {

class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    if (getrlimit(RLIMIT_FSIZE, &saved_) != 0) return;
    saved_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    active_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
  }
  ~ScopedFileSizeLimit() { Restore(); }
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

  /// False when the limit could not be set.
  bool active() const { return active_; }

  void Restore() {
    if (!active_) return;
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, saved_handler_);
    active_ = false;
  }

 private:
  rlimit saved_{};
  void (*saved_handler_)(int) = SIG_DFL;
  bool active_ = false;
};

}  // namespace testing_support
#endif
