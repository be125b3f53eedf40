#pragma once
// Ctrl-C, SIGTERM and SIGHUP during a run: the handler only notes the signal; the run stops at
// its next safe point (between members, never inside a control-file replacement), clears what it
// made and ends with 128 + the signal.

#include <memory>
#include <stdexcept>

#include "host/session_end.h"

/// Raised at a safe point once a watched signal has arrived.
class RunInterrupted : public std::runtime_error {
 public:
  explicit RunInterrupted(int signal_number)
      : std::runtime_error("Installation interrupted."), signal_number_(signal_number) {}
  int SignalNumber() const { return signal_number_; }

 private:
  int signal_number_;
};

/// Notes SIGINT, SIGTERM and SIGHUP from now on instead of ending the process.
void WatchInterruptions();

/// The signal that arrived, or 0.
int PendingInterruption();

/// Raises RunInterrupted when a watched signal has arrived.
void StopIfInterrupted();

/// Forgets a noted signal (tests).
void ClearInterruption();

/// What the system shows beside the program while a run holds off the end of the session.
inline constexpr char kSessionEndReason[] =
    "The Kelvane installation is changing the board: wait until it has finished.";

/// Holds off the end of the user's session while the returned hold lives (a run changes the
/// board); when the session ends all the same, the run stops at its next safe point as after Ctrl-C.
std::unique_ptr<host::SessionEndHold> HoldOffSessionEnd();
