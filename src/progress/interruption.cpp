/*
 * Turns asynchronous signals into an exception: the handler stores a number in a flag, and
 * StopIfInterrupted throws from ordinary code when it finds one there.
 */
#include "progress/interruption.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t pending_signal = 0;

extern "C" void NoteSignal(int signal_number) {
  // The first signal wins until ClearInterruption resets the flag.
  if (pending_signal == 0) pending_signal = signal_number;
}

}  // namespace

void WatchInterruptions() {
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal_number, &action, nullptr);
}

int PendingInterruption() { return pending_signal; }

void StopIfInterrupted() {
  if (const int signal_number = pending_signal; signal_number != 0) throw RunInterrupted(signal_number);
}

void ClearInterruption() { pending_signal = 0; }
