/*
 * Tests the open file handle of the host layer and the services close to it: status queries, file
 * locks, process tags and timestamps. The file tests work on real files in a temporary directory
 * of their own, and mostly compare what a handle reports with what the path gives. The lock test
 * opens one path twice to play two holders within a single process.
 */
#include "host/file.h"

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "host/clock.h"
#include "host/file_lock.h"
#include "host/file_system.h"
#include "host/host_path.h"
#include "host/process.h"
#include "testing/test_support.h"

namespace {

using testing_support::ReadFile;
using testing_support::ScopedTempDir;
using testing_support::WriteFile;

TEST(HostFile, ReadAtLeavesThePositionAndReadGoesOnFromIt) {
  ScopedTempDir dir;
  const std::string path = host::Join(dir.path(), "KBASE.ZIP");
  WriteFile(path, "PK\x03\x04 rest");
  host::File file = host::OpenForReading(path);
  ASSERT_TRUE(file.IsOpen());
  char buffer[4] = {};
  // Offset 5 skips "PK", two bytes and the space, which leaves "rest". The Read that follows must
  // still start at offset 0, so ReadAt may not move the position.
  ASSERT_EQ(file.ReadAt(buffer, 4, 5), 4);
  EXPECT_EQ(std::string(buffer, 4), "rest");
  ASSERT_EQ(file.Read(buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "PK\x03\x04");
}

TEST(HostFile, CreateNewFileNeverTakesAnExistingName) {
  ScopedTempDir dir;
  const std::string path = host::Join(dir.path(), "MAIN.MNU");
  {
    host::File file = host::CreateNewFile(path, 0644);
    ASSERT_TRUE(file.IsOpen());
    ASSERT_TRUE(file.WriteAll("menu", 4));
    // Closed before the second attempt, so that the refusal comes from the name being taken and
    // not from an open handle.
    ASSERT_TRUE(file.Close());
  }
  EXPECT_FALSE(host::CreateNewFile(path, 0644).IsOpen());
  // Read right after the failed open, before another call can change errno. Callers can tell a
  // taken name from other failures by it.
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(ReadFile(path), "menu");

#ifndef _WIN32  // symbolic links take a privilege on Windows, and wine's are half made
  // Not through a link either, also a dangling one.
  const std::string link = host::Join(dir.path(), "LINK.MNU");
  ASSERT_TRUE(host::MakeSymbolicLink(host::Join(dir.path(), "ELSEWHERE"), link));
  EXPECT_FALSE(host::CreateNewFile(link, 0644).IsOpen());
  // Had the link been followed, its missing target would have been created here.
  EXPECT_FALSE(host::Exists(host::Join(dir.path(), "ELSEWHERE")));
#endif
}

TEST(HostFile, StatusTellsKindsSizesAndIdentity) {
  ScopedTempDir dir;
  const std::string path = host::Join(dir.path(), "KELVANE.CTL");
  WriteFile(path, "12345");
  const auto named = host::StatusOf(path);
  ASSERT_TRUE(named);
  EXPECT_EQ(named->kind, host::EntryKind::kRegular);
  EXPECT_EQ(named->size, 5);
  host::FileStatus opened;
  // The status is filled in for the file being opened; equal device and inode show that the handle
  // and the path mean the same file.
  host::File file = host::OpenRegularFileForReading(path, &opened);
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(opened.device, named->device);
  EXPECT_EQ(opened.inode, named->inode);

  EXPECT_EQ(host::StatusOf(dir.path())->kind, host::EntryKind::kDirectory);
  // POSIX lets a directory be opened for reading, so the kind has to be checked separately.
  EXPECT_FALSE(host::OpenRegularFileForReading(dir.path()).IsOpen());
  EXPECT_FALSE(host::StatusOf(host::Join(dir.path(), "MISSING")));

#ifndef _WIN32  // symbolic links take a privilege on Windows, and wine's are half made
  const std::string link = host::Join(dir.path(), "LINK");
  ASSERT_TRUE(host::MakeSymbolicLink(path, link));
  // LinkStatusOf describes the link itself, StatusOf what it leads to.
  EXPECT_EQ(host::LinkStatusOf(link)->kind, host::EntryKind::kSymbolicLink);
  EXPECT_EQ(host::StatusOf(link)->kind, host::EntryKind::kRegular);
#endif
}

TEST(HostFileLock, ASecondHolderIsBusyUntilTheFirstLetsGo) {
  ScopedTempDir dir;
  const std::string path = host::Join(dir.path(), "setup.lck");
  host::File first = host::OpenLockFile(path);
  // The lock must belong to the open handle and not to the process: with classic POSIX record
  // locks, the second attempt from the same process would succeed.
  host::File second = host::OpenLockFile(path);
  ASSERT_TRUE(first.IsOpen());
  ASSERT_TRUE(second.IsOpen());
  EXPECT_EQ(host::TryLockExclusive(first), host::LockResult::kLocked);
  EXPECT_EQ(host::TryLockExclusive(second), host::LockResult::kBusy);
  // Closing the handle is enough to let go of the lock; there is no separate unlock.
  first.Close();
  EXPECT_EQ(host::TryLockExclusive(second), host::LockResult::kLocked);
}

TEST(HostProcess, TheStartTagNamesThisProcessAndNoOther) {
  const std::int64_t pid = host::CurrentProcessId();
  const std::string tag = host::ProcessStartTag(pid);
  EXPECT_FALSE(tag.empty());
  // The tag must stay the same for the life of the process, otherwise a stored one could not be
  // compared later.
  EXPECT_EQ(host::ProcessStartTag(pid), tag);
  // No process has the id -1; an empty tag stands for that.
  EXPECT_EQ(host::ProcessStartTag(-1), "");
}

TEST(HostClock, TheTimestampOfTheLogsAndTheHistory) {
  host::LocalTime time;
  // tm_year counts from 1900 and tm_mon from 0, so 126 and 0 must come out as "2026-01". The
  // single digits check that each field is padded to two places.
  time.calendar.tm_year = 2026 - 1900;
  time.calendar.tm_mon = 0;
  time.calendar.tm_mday = 2;
  time.calendar.tm_hour = 3;
  time.calendar.tm_min = 4;
  time.calendar.tm_sec = 5;
  EXPECT_EQ(host::Timestamp(time), "2026-01-02 03:04:05");
  const host::LocalTime now = host::LocalNow();
  EXPECT_GE(now.calendar.tm_year, 2024 - 1900);
  // The milliseconds are a part of the second, so they stay below 1000.
  EXPECT_LT(now.millisecond, 1000);
}

}  // namespace
