/*
 * Checks that a lock on a destination directory has one holder at a time, shows on disk as
 * setup.lck and ends with its holder. One test hands the lock between two objects of the same
 * process, one lets a forked child exit while holding it, and one asks for a directory that was
 * never made.
 */
#include "board/destination_lock.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>

#include "testing/test_support.h"

namespace {

using testing_support::ScopedTempDir;

TEST(DestinationLockTest, OneHolderAtATimeAndTheFileGoesWithTheLock) {
  ScopedTempDir dest;
  DestinationLock first, second;
  ASSERT_EQ(first.Acquire(dest.path()), DestinationLock::Result::kHeld);
  EXPECT_TRUE(std::filesystem::exists(dest.Sub("setup.lck")));
  EXPECT_EQ(second.Acquire(dest.path()), DestinationLock::Result::kBusy);
  EXPECT_FALSE(second.Held());
  first.Release();
  EXPECT_FALSE(std::filesystem::exists(dest.Sub("setup.lck")));
  EXPECT_EQ(second.Acquire(dest.path()), DestinationLock::Result::kHeld);
}

TEST(DestinationLockTest, AKilledHolderLeavesTheDestinationFree) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no fork: the holder cannot be a copy of this process";
#else
  ScopedTempDir dest;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DestinationLock held;
    // _exit runs no destructors, so the child releases nothing itself; its status tells the parent
    // whether it held the lock.
    _exit(held.Acquire(dest.path()) == DestinationLock::Result::kHeld ? 0 : 1);  // dies holding it
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The file outlives its holder, so its presence alone must not count as busy.
  EXPECT_TRUE(std::filesystem::exists(dest.Sub("setup.lck")));
  DestinationLock next;
  EXPECT_EQ(next.Acquire(dest.path()), DestinationLock::Result::kHeld);
#endif
}

TEST(DestinationLockTest, ADestinationWithoutWriteAccessCannotBeLocked) {
  ScopedTempDir dest;
  DestinationLock lock;
  EXPECT_EQ(lock.Acquire(dest.Sub("missing")), DestinationLock::Result::kCannotLock);
  EXPECT_NE(lock.Error(), "");
}

}  // namespace
