/*
 * Checks how a run gets, marks and gives up its temporary directory. CreateTempDir tries names
 * from a tag source in the distribution's directory and then in the system's temporary directory,
 * and leaves a marker with the process id and start time inside. By that marker
 * RemoveAbandonedTempDirs tells the directories of ended runs from those in use, and ClearTempDir
 * touches only what the state says this run created. Two tests watch the parent directory through
 * inotify, because the order of the steps, not just the result, is what keeps a killed run
 * recognizable.
 */
#include "progress/temp_dir.h"

#include <stdlib.h>
#ifndef _WIN32
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/file_system.h"
#include "host/process.h"
#include "testing/environment.h"
#include "progress/run_sequence.h"
#include "testing/test_support.h"

namespace {

using testing_support::ListTree;
using testing_support::MakeDirs;
using testing_support::ReadFile;
using testing_support::RecordingRunView;
using testing_support::ScopedTempDir;
using testing_support::WriteFile;
using Strings = std::vector<std::string>;

class TempDirTest : public ::testing::Test {
 protected:
  // Points the system's temporary directory at SYSTMP, so the fallback stays inside the test's own
  // tree. The old value is copied into a string first, since the pointer from getenv may not
  // survive the change.
  void SetUp() override {
    if (const char* saved = getenv(testing_support::kTemporaryDirectoryVariable)) saved_tmpdir_ = saved;
    MakeDirs(dir_.Sub("DIST"));
    MakeDirs(dir_.Sub("SYSTMP"));
    testing_support::SetEnv(testing_support::kTemporaryDirectoryVariable, dir_.Sub("SYSTMP"));
    state_.SourceDir = dir_.Sub("DIST");
  }
  // An unset variable is not the same as an empty one, so it is unset again if it was not there
  // before.
  void TearDown() override {
    if (saved_tmpdir_) {
      testing_support::SetEnv(testing_support::kTemporaryDirectoryVariable, *saved_tmpdir_);
    } else {
      testing_support::UnsetEnv(testing_support::kTemporaryDirectoryVariable);
    }
  }
  // Stands in for the random tags: hands them out in order and repeats the last one for ever, so
  // front() is never called on an empty queue as long as at least one tag is given. The lambda is
  // mutable because it uses up its own copy.
  std::function<std::string()> Tags(std::deque<std::string> tags) {
    return [tags]() mutable {
      std::string tag = tags.front();
      if (tags.size() > 1) tags.pop_front();
      return tag;
    };
  }

  ScopedTempDir dir_;
  std::optional<std::string> saved_tmpdir_;
  InstallState state_;
};

TEST_F(TempDirTest, TakesANameThatThisRunCreates) {
  MakeDirs(dir_.Sub("DIST/TMP5723"));
  WriteFile(dir_.Sub("DIST/TMP5723/old"), "left by someone");
  WriteFile(dir_.Sub("DIST/tmp5724"), "a file of another's");
  // 5723 is taken by a directory, twice, and 5724 by a file whose name differs only in case; 5725
  // is the first that is free. A name that exists is never taken over, whatever it holds.
  ASSERT_TRUE(CreateTempDir(state_, Tags({"5723", "5723", "5724", "5725"})));
  EXPECT_EQ(state_.TempDir.str(), dir_.Sub("DIST/TMP5725"));
  EXPECT_TRUE(state_.TempDirCreated);
  // Only the marker that names this process as its owner.
  EXPECT_EQ(ListTree(dir_.Sub("DIST/TMP5725")), std::vector<std::string>{"setup.pid"});
  EXPECT_EQ(ReadFile(dir_.Sub("DIST/TMP5725/setup.pid")), OwnerMarkerText());
  EXPECT_TRUE(OwnerMarkerText().starts_with(std::to_string(host::CurrentProcessId()) + " "));
}

TEST_F(TempDirTest, ADirectoryIsRemovedOnlyWhenItsMarkerNamesAProcessThatIsGone) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no fork: no copy of this process can end and leave its marker";
#else
  // The child ends at once and waitpid collects it, so its id belongs to a process that is
  // certainly gone. Until it is collected, an ended child still holds its id. _exit skips the exit
  // handlers that the child shares with the test program.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  // A directory goes only if its name fits and an owner can be read that no longer runs. The id
  // alone is not enough: TMP2 has the id of this process but another start time, so its owner is
  // gone as well. For the names with dots, the owner is read from the name itself.
  const struct {
    std::string name;
    std::optional<std::string> marker;
    bool removed;
  } cases[] = {
      {"TMP1", std::to_string(child) + " 12345\n", true},              // the process has ended
      {"TMP2", std::to_string(host::CurrentProcessId()) + " 1\n", true},               // the id now names another process
      {"TMP3", OwnerMarkerText(), false},                              // this very run
      {"TMP4", std::nullopt, false},                                   // not this program's
      {"TMP5", "not a marker\n", false},
      {"OTHER6", std::to_string(child) + " 12345\n", false},          // not a temporary directory's name
      // Still under the name of the run that made it, killed before it was marked or renamed.
      {"TMP." + std::to_string(child) + ".12345", std::nullopt, true},
      {"TMP." + std::to_string(host::CurrentProcessId()) + "." + OwnerStartTime(), std::nullopt, false},  // this very run's
  };
  for (const auto& c : cases) {
    MakeDirs(dir_.Sub("DIST/") + c.name);
    // Each directory holds a file, so a removal that works only on empty directories would not
    // pass.
    WriteFile(dir_.Sub("DIST/") + c.name + testing_support::OnHost("/KELVANE.EXE"), "extracted");
    if (c.marker) WriteFile(dir_.Sub("DIST/") + c.name + testing_support::OnHost("/setup.pid"), *c.marker);
  }
  RemoveAbandonedTempDirs(dir_.Sub("DIST"));
  for (const auto& c : cases) EXPECT_EQ(!std::filesystem::exists(dir_.Sub("DIST/") + c.name), c.removed) << c.name;
#endif
}

// A run killed at any point must not leave a temporary directory without its marker: the
// directory is made and marked under a name of the run's own, and takes its tagged name whole.
TEST_F(TempDirTest, TheDirectoryTakesItsTaggedNameWithItsMarkerInside) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no inotify to watch the directory's entries come and go";
#else
  // Non-blocking, so that read fails once the queue is empty and ends the loop below instead of
  // waiting for more events.
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // The watch must stand before the directory is created, because inotify reports only what
  // happens afterwards.
  ASSERT_GE(inotify_add_watch(watch, dir_.Sub("DIST").c_str(), IN_CREATE | IN_MOVED_TO), 0);
  ASSERT_TRUE(CreateTempDir(state_, Tags({"5725"})));
  Strings created, renamed_to;
  // The buffer is read through inotify_event pointers and so needs the alignment of that type.
  alignas(inotify_event) char buffer[4096];
  for (ssize_t got; (got = read(watch, buffer, sizeof buffer)) > 0;) {
    for (char* at = buffer; at < buffer + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      (event->mask & IN_CREATE ? created : renamed_to).emplace_back(event->name);
      // Events vary in length: the name follows the fixed part and takes len bytes, padding
      // included, so the next event starts after both.
      at += sizeof(inotify_event) + event->len;
    }
  }
  close(watch);
  // The tagged name appears only by renaming and never by creation, so nobody can see it without
  // its marker.
  EXPECT_EQ(renamed_to, Strings{"TMP5725"});
  EXPECT_EQ(created, Strings{"TMP." + std::to_string(host::CurrentProcessId()) + "." + OwnerStartTime()});
  EXPECT_EQ(ListTree(dir_.Sub("DIST")), (Strings{"TMP5725/", "TMP5725/setup.pid"}));
#endif
}

// Nor may its removal: the directory takes the run's own name before its marker goes, so the
// tagged name is never removed, and never empty.
TEST_F(TempDirTest, TheDirectoryIsRemovedUnderTheRunsOwnName) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no inotify to watch the directory's entries come and go";
#else
  ASSERT_TRUE(CreateTempDir(state_, Tags({"5726"})));
  WriteFile(dir_.Sub("DIST/TMP5726/KELVANE.EXE"), "extracted");
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // The watch covers only the entries of DIST itself; files deleted inside the temporary directory
  // give no events here.
  ASSERT_GE(inotify_add_watch(watch, dir_.Sub("DIST").c_str(), IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO), 0);
  EXPECT_TRUE(RemoveTempDirectory(state_.TempDir.str()));
  Strings events;
  alignas(inotify_event) char buffer[4096];
  for (ssize_t got; (got = read(watch, buffer, sizeof buffer)) > 0;) {
    for (char* at = buffer; at < buffer + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      events.push_back(std::string(event->mask & IN_DELETE ? "deleted " : event->mask & IN_MOVED_FROM ? "from " : "to ") +
                       event->name);
      at += sizeof(inotify_event) + event->len;
    }
  }
  close(watch);
  const std::string own = "TMP." + std::to_string(host::CurrentProcessId()) + "." + OwnerStartTime();
  // The order is the point: the rename gives the first two events, and the deletion then hits the
  // run's own name, from which the owner can be read even without a marker.
  EXPECT_EQ(events, (Strings{"from TMP5726", "to " + own, "deleted " + own}));
  EXPECT_EQ(ListTree(dir_.Sub("DIST")), Strings{});
#endif
}

TEST_F(TempDirTest, FallsBackToTheSystemTemporaryDirectory) {
  // No directory can be made below a plain file, whatever rights the test runs with; a
  // write-protected directory would not stop a privileged user.
  WriteFile(dir_.Sub("MEDIUM"), "a read-only medium stands in as a file");
  state_.SourceDir = dir_.Sub("MEDIUM");
  ASSERT_TRUE(CreateTempDir(state_, Tags({"123"})));
  EXPECT_EQ(state_.TempDir.str(), dir_.Sub("SYSTMP/TMP123"));
  EXPECT_TRUE(host::IsEnterableDirectory(state_.TempDir));
}

TEST_F(TempDirTest, ARunWithoutAnyTemporaryDirectoryFails) {
  WriteFile(dir_.Sub("MEDIUM"), "");
  WriteFile(dir_.Sub("NOTMP"), "");
  testing_support::SetEnv(testing_support::kTemporaryDirectoryVariable, dir_.Sub("NOTMP"));
  state_.SourceDir = dir_.Sub("MEDIUM");
  // Both places are plain files now, so creation has nowhere left to go; the state must then name
  // no directory, or a later clearing would act on it.
  EXPECT_FALSE(CreateTempDir(state_, Tags({"1"})));
  EXPECT_FALSE(state_.TempDirCreated);
  EXPECT_TRUE(state_.TempDir.empty());

  RecordingRunView view;
  // The run makes its own attempt and fails before it unpacks anything: the message, which names
  // both places, is the only line in the log.
  EXPECT_EQ(RunInstallation(state_, view, kStandardUpgradeList), RunOutcome::kFailed);
  const std::string text =
      "Cannot create a temporary directory in " + dir_.Sub("MEDIUM") + " or in " + dir_.Sub("NOTMP") + ".";
  EXPECT_EQ(view.messages, Strings{text});
  EXPECT_EQ(view.log, Strings{text});
}

TEST(ClearTempDirTest, DeletesFilesOfTheRunsOwnTempDirOnly) {
  ScopedTempDir tmp;
  InstallState state;
  state.TempDir = tmp.Sub("TMP123");
  MakeDirs(tmp.Sub("TMP123"));
  WriteFile(tmp.Sub("TMP123/A.EXE"), "a");
  WriteFile(tmp.Sub("TMP123/.hidden"), "h");
  WriteFile(tmp.Sub("TMP123/NODOT"), "n");

  // TempDirCreated is still false, so the directory counts as someone else's and nothing in it may
  // be touched, although the state names it.
  ClearTempDir(state);
  EXPECT_TRUE(ReadFile(tmp.Sub("TMP123/A.EXE")).has_value()) << "not created by this run";

  // With the flag set, the same call removes the files, those with a leading dot or without an
  // extension included, and then the empty directory.
  state.TempDirCreated = true;
  ClearTempDir(state);
  EXPECT_FALSE(std::filesystem::exists(tmp.Sub("TMP123")));
}

// Only the files directly in the directory are deleted. SUB and its content stay, so the directory
// is not empty and stays too, still under its own name.
TEST(ClearTempDirTest, LeavesSubdirectoriesAndSoTheDirectory) {
  ScopedTempDir tmp;
  InstallState state;
  state.TempDir = tmp.Sub("TMP1");
  state.TempDirCreated = true;
  MakeDirs(tmp.Sub("TMP1/SUB"));
  WriteFile(tmp.Sub("TMP1/A.TXT"), "a");
  WriteFile(tmp.Sub("TMP1/SUB/B.TXT"), "b");
  ClearTempDir(state);
  EXPECT_EQ(ListTree(tmp.Sub("TMP1")), (std::vector<std::string>{"SUB/", "SUB/B.TXT"}));
}

}  // namespace
