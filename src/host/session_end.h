#pragma once
// The end of the user's session (logoff, shutdown, restart) while a run changes the board: the
// host is asked to wait, and when it ends the session all the same the run is told as it is told
// of Ctrl-C, so that it stops at its next safe point.

#include <memory>
#include <string_view>

namespace host {

/// While it lives, a request to end the session is answered "not now", with Reason as the text
/// the system shows beside the program; when the session ends all the same, Note is called with
/// SIGINT and the end waits until the hold goes (or the system stops waiting). On POSIX hosts a
/// session's end is a signal the run already watches (SIGHUP, SIGTERM), and a hold does nothing.
class SessionEndHold {
 public:
  SessionEndHold(std::string_view reason, void (*note)(int signal_number));
  ~SessionEndHold();
  SessionEndHold(const SessionEndHold&) = delete;
  SessionEndHold& operator=(const SessionEndHold&) = delete;

 private:
  struct Watcher;
  std::unique_ptr<Watcher> watcher_;
};

/// True while a SessionEndHold lives: a window of the program answers the request with "not now" too.
bool SessionEndIsHeld();

}  // namespace host
