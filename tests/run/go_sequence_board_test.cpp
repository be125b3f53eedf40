// What the Go checks find on the board holds for the run: the board is read under the lock, it is
// known by any of its own files, and what would stop the run half-way is found before anything
// is touched.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "board/run_history.h"
#include "run/go_sequence.h"
#include "testing/dos_lines.h"
#include "testing/message_file.h"
#include "testing/test_support.h"
#include "testing/zip_fixture.h"

#include "go_sequence_fixture.h"

namespace {

namespace fs = std::filesystem;
using go_sequence_testing::GoSequenceTest;
using testing_support::ListTree;
using testing_support::MessageFile;
using testing_support::WriteFile;

const std::string kScript = testing_support::DosLines({"V 1.50", "+ areas.ctl AREA ACCESS", "ACCESS 10", "V 1.61"});

class GoBoardTest : public GoSequenceTest {
 protected:
  // A distribution of release 1.61 whose script edits AREAS.CTL from 1.50 on, and a board of Release.
  void MakeBoard(const std::string& release) {
    testing_support::WriteArchive(tmp_.Sub("dist/KBASE.ZIP"), {{"KELVANE.EXE", "new program"},
                                                              {"kelvane.msg", MessageFile("1.61beta", "m")},
                                                              {"KELVANE.UPD", kScript}});
    std::filesystem::current_path(tmp_.path());  // Windows removes no directory that is current
    fs::remove_all(tmp_.Sub("dest"));
    testing_support::MakeDirs(tmp_.Sub("dest"));
    WriteFile(tmp_.Sub("dest/kelvane.msg"), MessageFile(release, "old"));
    WriteFile(tmp_.Sub("dest/KELVANE.CTL"), "SYSOP Orrin\r\n");
    WriteFile(tmp_.Sub("dest/AREAS.CTL"), "[Area]\r\n");
    WriteFile(tmp_.Sub("dest/KELVANE.EXE"), "old program");
  }
};

TEST_F(GoBoardTest, EveryCheckOfTheBoardWaitsForTheLock) {
  // Each case would be refused or asked about on its own; another run holding the board comes first,
  // so what the checks read is what the run finds.
  struct Case {
    std::string name;
    std::string release;
    bool upgrade;
  };
  const Case cases[] = {
      {"the overwrite question", "1.50beta", false},
      {"an upgrade without a readable release", "", true},
      {"an upgrade the script cannot carry", "1.30beta", true},
      {"an upgrade the script carries", "1.50beta", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeBoard(c.release);
    if (c.release.empty()) fs::remove(tmp_.Sub("dest/kelvane.msg"));
    DestinationLock other_run;
    ASSERT_EQ(other_run.Acquire(tmp_.Sub("dest")), DestinationLock::Result::kHeld);
    const auto before = ListTree(tmp_.Sub("dest"));
    choices_.upgrade = c.upgrade;
    answer_ = true;
    messages_.clear();
    questions_.clear();
    EXPECT_EQ(Go(), GoOutcome::kStopped);
    EXPECT_EQ(messages_, std::vector<std::string>{DestinationBusyText(tmp_.Sub("dest"))});
    EXPECT_EQ(questions_, std::vector<std::string>{});
    EXPECT_EQ(state_.PrevVersion, "") << "the release is read only under the lock";
    EXPECT_EQ(ListTree(tmp_.Sub("dest")), before);
  }
}

TEST_F(GoSequenceTest, ABoardIsKnownByAnyOfItsOwnFiles) {
  const std::string tail = ".\nA new installation replaces its user base, its settings and its control files.\n\n"
                           "Replace this installation?";
  const std::string unknown = tmp_.Sub("dest") + " holds an installation of Kelvane of an unknown release (found: ";
  const HistoryEntry failed_new{"2026-12-16 10:00:00", "new", "", "", "/media/dist", "failed", 3, 0, 0};
  const HistoryEntry completed_new{"2026-12-16 10:00:00", "new", "", "1.61", "/media/dist", "completed", 41, 0, 0};
  const HistoryEntry started_new{"2026-12-16 10:00:00", "new", "", "", "/media/dist", "started", 0, 0, 0};
  const HistoryEntry interrupted_new{"2026-12-16 10:00:00", "new", "", "", "/media/dist", "interrupted", 0, 0, 0};
  const HistoryEntry started_upgrade{"2026-12-16 10:00:00", "upgrade", "1.61", "", "/media/dist", "started", 0, 0, 0};
  struct Case {
    std::string name;
    std::vector<std::string> files;
    std::vector<HistoryEntry> history;
    std::string question;  // "" when none is asked
  };
  const Case cases[] = {
      {"an empty message file", {"kelvane.msg"}, {}, unknown + "kelvane.msg)" + tail},
      {"the main control file", {"KELVANE.CTL"}, {}, unknown + "KELVANE.CTL)" + tail},
      {"the user base, in lower case", {"users.dat"}, {}, unknown + "users.dat)" + tail},
      {"the recorded choices", {"setup.sel"}, {}, unknown + "setup.sel)" + tail},
      {"a completed run in the history", {"USERS.DAT"}, {completed_new}, unknown + "USERS.DAT, setup.his)" + tail},
      {"a failed new installation is the program's own half-made board", {"USERS.DAT", "kelvane.msg"}, {failed_new}, ""},
      {"two failed new installations", {"USERS.DAT"}, {failed_new, failed_new}, ""},
      {"a failed run after a completed one", {"USERS.DAT"}, {completed_new, failed_new},
       unknown + "USERS.DAT, setup.his)" + tail},
      {"a new installation killed after its message file", {"USERS.DAT", "kelvane.msg"}, {started_new}, ""},
      {"a new installation killed before any of the board's files", {}, {started_new}, ""},
      {"killed twice", {"USERS.DAT"}, {started_new, interrupted_new, started_new}, ""},
      {"killed after a failed one", {"USERS.DAT"}, {started_new, failed_new, started_new}, ""},
      {"a killed upgrade", {"USERS.DAT"}, {started_new, failed_new, started_upgrade},
       unknown + "USERS.DAT, setup.his)" + tail},
      {"other files are no board", {"NOTES.TXT"}, {}, ""},
      {"a history that records no run yet (killed as it was begun)", {"setup.his"}, {}, ""},
      {"a record of the languages beside a history that records no run yet", {"setup.his", "setup.sel"}, {}, ""},
      {"a message file beside them", {"setup.his", "setup.sel", "kelvane.msg"}, {}, unknown + "kelvane.msg)" + tail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::current_path(tmp_.path());  // Windows removes no directory that is current
    fs::remove_all(tmp_.Sub("dest"));
    testing_support::MakeDirs(tmp_.Sub("dest"));
    for (const std::string& file : c.files) WriteFile(tmp_.Sub("dest/" + file), "");
    for (const HistoryEntry& entry : c.history) ASSERT_TRUE(AppendHistory(tmp_.Sub("dest"), entry));
    const auto before = ListTree(tmp_.Sub("dest"));
    answer_ = false;
    questions_.clear();
    messages_.clear();
    EXPECT_EQ(Go(), c.question.empty() ? GoOutcome::kReady : GoOutcome::kStopped);
    EXPECT_EQ(questions_, c.question.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.question});
    EXPECT_EQ(messages_, std::vector<std::string>{});
    if (!c.question.empty()) {
      EXPECT_EQ(ListTree(tmp_.Sub("dest")), before);
    }
    lock_.Release();
  }
}

TEST_F(GoSequenceTest, AnUnfinishedNewInstallationIsNoBoardToUpgrade) {
  const HistoryEntry failed{"2026-12-16 10:00:00", "new", "", "1.61", "/media/dist", "failed", 3, 0, 0};
  const HistoryEntry started{"2026-12-16 10:00:00", "new", "", "", "/media/dist", "started", 0, 0, 0};
  struct Case {
    std::string name;
    bool message_file;
    std::vector<HistoryEntry> history;
  };
  const Case cases[] = {
      {"failed", true, {failed}},
      {"killed after its message file", true, {started}},
      {"killed before its message file", false, {started}},
      {"killed when run again after a failure", true, {failed, started}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::current_path(tmp_.path());
    fs::remove_all(tmp_.Sub("dest"));
    testing_support::MakeDirs(tmp_.Sub("dest"));
    if (c.message_file) WriteFile(tmp_.Sub("dest/kelvane.msg"), MessageFile("1.61beta", ""));
    for (const HistoryEntry& entry : c.history) ASSERT_TRUE(AppendHistory(tmp_.Sub("dest"), entry));
    const auto before = ListTree(tmp_.Sub("dest"));
    choices_.upgrade = true;
    messages_.clear();
    EXPECT_EQ(Go(), GoOutcome::kStopped);
    EXPECT_EQ(messages_, std::vector<std::string>{go_sequence_testing::kBadDestination + tmp_.Sub("dest") +
                                                  " holds a new installation that did not complete, not one to "
                                                  "upgrade.\nRun the new installation again."});
    EXPECT_FALSE(lock_.Held());
    EXPECT_EQ(ListTree(tmp_.Sub("dest")), before);
  }
}

TEST_F(GoBoardTest, WhatWouldStopTheRunHalfWayIsFoundBeforeAnythingIsTouched) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links take a privilege on Windows, and wine makes none that std::filesystem can";
#else
  const std::string upgrade_refusal = "The upgrade cannot go on: what is in its way must be moved first. Nothing was changed.\n";
  struct Case {
    std::string name;
    bool upgrade;
    std::string in_the_way;  // a path below the destination
    bool directory;          // else a symbolic link to a file beside the destination
    std::string reason;      // "" when the run may go on
  };
  const Case cases[] = {
      {"a linked control file the script edits", true, "AREAS.CTL", false,
       " is a symbolic link; the update script rewrites this control file, and would put a file in the link's place."},
      {"a linked file the upgrade replaces", true, "KELVANE.EXE", false,
       " is a symbolic link; the upgrade replaces this file, and would put a file in the link's place."},
      {"a directory where the upgrade places a file", true, "KELVANE.EXE", true,
       " is a directory; the upgrade replaces this file."},
      {"a directory where the script rewrites a control file", true, "AREAS.CTL", true,
       " is a directory; the update script rewrites this control file."},
      {"a directory where a new installation places a file", false, "KELVANE.EXE", true,
       " is a directory; the installation places a file of this name."},
      {"a linked control file the script leaves alone", true, "KELVANE.CTL", false, ""},
      {"a new installation replaces a link", false, "KELVANE.EXE", false, ""},
  };
  WriteFile(tmp_.Sub("elsewhere"), "kept elsewhere");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeBoard("1.50beta");
    const std::string path = tmp_.Sub("dest/" + c.in_the_way);
    fs::remove(path);
    if (c.directory) {
      testing_support::MakeDirs(path);
    } else {
      fs::create_symlink(tmp_.Sub("elsewhere"), path);
    }
    const auto before = ListTree(tmp_.Sub("dest"));
    choices_.upgrade = c.upgrade;
    answer_ = true;
    messages_.clear();
    EXPECT_EQ(Go(), c.reason.empty() ? GoOutcome::kReady : GoOutcome::kStopped);
    if (c.reason.empty()) {
      EXPECT_EQ(messages_, std::vector<std::string>{});
    } else {
      const std::string heading = c.upgrade ? upgrade_refusal
                                            : "The installation cannot go on: what is in its way must be moved first. "
                                              "Nothing was changed.\n";
      EXPECT_EQ(messages_, std::vector<std::string>{heading + path + c.reason});
      EXPECT_FALSE(lock_.Held());
    }
    lock_.Release();
    EXPECT_EQ(ListTree(tmp_.Sub("dest")), before);
    EXPECT_EQ(testing_support::ReadFile(tmp_.Sub("elsewhere")), "kept elsewhere");
  }
#endif
}

// An upgrade passes over most of a release's members, each after a look into the board; the
// window's events run after every member the checks look at, not only after those placed.
TEST_F(GoBoardTest, EventsRunAfterEveryMemberTheChecksLookAt) {
  MakeBoard("1.50beta");
  std::vector<ZipMember> members = {{"KELVANE.EXE", "new program"},
                                                     {"kelvane.msg", MessageFile("1.61beta", "m")},
                                                     {"KELVANE.UPD", kScript}};
  constexpr int kPassedOver = 60;
  for (int i = 0; i < kPassedOver; ++i) members.push_back({"DATA" + std::to_string(1000 + i) + ".DAT", "data"});
  testing_support::WriteArchive(tmp_.Sub("dist/KBASE.ZIP"), members);
  choices_.upgrade = true;
  int pumps = 0;
  GoInteraction interaction;
  interaction.pump_events = [&pumps] { ++pumps; };
  EXPECT_EQ(RunGoSequence(choices_, state_, table_, lock_, [this](std::string_view text) { messages_.emplace_back(text); },
                          [](std::string_view) { return false; }, false, true, nullptr, interaction),
            GoOutcome::kReady)
      << (messages_.empty() ? "" : messages_[0]);
  // Two passes at least (the entries in the way, the room), each through every member.
  EXPECT_GE(pumps, 2 * kPassedOver);
}

}  // namespace
