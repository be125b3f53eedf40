#pragma once
// One run at a time per destination: a run holds an advisory lock on a file of its own in the
// destination from before it touches anything there to its end. The kernel releases the lock
// when the process dies, so a killed run never blocks the next one.

#include <string>
#include <string_view>

#include "host/file.h"
#include "installation/own_names.h"

class DestinationLock {
 public:
  enum class Result {
    kHeld,        ///< this run holds the destination
    kBusy,        ///< another run holds it
    kCannotLock,  ///< the lock file could not be made or locked (Error() says why)
  };

  DestinationLock() = default;
  ~DestinationLock() { Release(); }
  DestinationLock(const DestinationLock&) = delete;
  DestinationLock& operator=(const DestinationLock&) = delete;

  /// Takes the lock of Directory without waiting; a lock already held is released first.
  Result Acquire(std::string_view directory);
  /// Removes the lock file and gives the lock up; nothing when none is held.
  void Release();

  bool Held() const { return file_.IsOpen(); }
  const std::string& Error() const { return error_; }

 private:
  host::File file_;
  std::string path_;
  std::string error_;
};
