#pragma once
// The running process: its id, whether another process still runs, and the user's interrupts.

#include <csignal>
#include <cstdint>
#include <string>

namespace host {

/// A flag a signal handler may set and the program read at its safe points.
using SignalFlag = volatile std::sig_atomic_t;

/// The id of this process.
std::int64_t CurrentProcessId();

/// What tells process Pid from a later one that reuses its id (here its start time); empty when
/// no process of that id runs. Equal results for the same id mean the same process.
std::string ProcessStartTag(std::int64_t pid);

/// Makes the user's interrupts (Ctrl-C, the terminal going away, a request to end) call Note
/// with the signal's number instead of ending the process. Note may only record it.
void WatchInterruptSignals(void (*note)(int signal_number));

/// A reader of the output that goes away (setup ... | head) makes writes fail instead of ending
/// the process.
void IgnoreBrokenPipe();

}  // namespace host
