/*
 * Reduces signals and the end of the session to one pending number, which the run polls where it
 * can stop.
 */
#include "progress/interruption.h"

#include "host/process.h"

namespace {

host::SignalFlag pending_signal = 0;

extern "C" void NoteSignal(int signal_number) {
  // The first signal wins: SIGINT (2) followed by SIGTERM (15) leaves 2, and the handler does
  // nothing else.
  if (pending_signal == 0) pending_signal = signal_number;
}

}  // namespace

void WatchInterruptions() {
  host::WatchInterruptSignals(NoteSignal);
}

int PendingInterruption() { return pending_signal; }

void StopIfInterrupted() {
  if (const int signal_number = pending_signal; signal_number != 0) throw RunInterrupted(signal_number);
}

void ClearInterruption() { pending_signal = 0; }

std::unique_ptr<host::SessionEndHold> HoldOffSessionEnd() {
  return std::make_unique<host::SessionEndHold>(kSessionEndReason, NoteSignal);
}
