// The end of the user's session while a run changes the board: the hold answers Windows' question
// with "not now"; when the session ends all the same, the run is told as of
// Ctrl-C, and the end waits until the hold goes.

#include <windows.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "host/session_end.h"
#include "progress/interruption.h"
#include "testing/windows/session_end_watcher.h"

namespace {

volatile int noted = 0;
void Note(int signal_number) { noted = signal_number; }

using testing_support::SessionEndWatcher;

// The reason given with the hold is kSessionEndReason; wine cannot read it back.
TEST(SessionEndTest, WhileHeldTheSessionWaits) {
  EXPECT_EQ(SessionEndWatcher(), nullptr);
  {
    const auto hold = HoldOffSessionEnd();
    EXPECT_TRUE(host::SessionEndIsHeld());
    const HWND watcher = SessionEndWatcher();
    ASSERT_NE(watcher, nullptr);
    EXPECT_FALSE(IsWindowVisible(watcher));
    EXPECT_EQ(SendMessageW(watcher, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), FALSE);
  }
  EXPECT_FALSE(host::SessionEndIsHeld());
  EXPECT_EQ(SessionEndWatcher(), nullptr);
}

TEST(SessionEndTest, AnEndedSessionInterruptsTheRunAndWaitsForTheHoldToGo) {
  noted = 0;
  DWORD_PTR answer = 0;
  {
    host::SessionEndHold hold("changing the board", Note);
    const HWND watcher = SessionEndWatcher();
    ASSERT_NE(watcher, nullptr);
    // The watcher answers once the hold goes; until then the sender waits.
    EXPECT_EQ(SendMessageTimeoutW(watcher, WM_ENDSESSION, TRUE, 0, SMTO_BLOCK, 300, &answer), 0);
    EXPECT_EQ(noted, SIGINT);
  }
  EXPECT_EQ(SessionEndWatcher(), nullptr);
}

TEST(SessionEndTest, ACancelledEndLeavesTheRunGoing) {
  noted = 0;
  host::SessionEndHold hold("changing the board", Note);
  DWORD_PTR answer = 1;
  ASSERT_NE(SendMessageTimeoutW(SessionEndWatcher(), WM_ENDSESSION, FALSE, 0, SMTO_BLOCK, 2000, &answer), 0);
  EXPECT_EQ(noted, 0);
}

}  // namespace
