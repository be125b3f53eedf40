/*
 * Runs whole installations and upgrades against small archives built in a temporary directory, and
 * compares the resulting tree, file contents, log, messages and progress. A new installation has
 * two halves: RunInstallation unpacks, then StoreSettings and CompleteNewInstallation write the
 * chosen settings into the control file. An upgrade does its control file work inside
 * RunInstallation, by applying the update script that comes with the base archive. InstallState
 * carries the choices into a run and the warnings and temporary directory out of it, so it has to
 * be set afresh before another run.
 */
#include "progress/run_sequence.h"

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "testing/dos_lines.h"
#include "testing/test_support.h"
#include "testing/zip_fixture.h"

namespace {

using testing_support::DosLines;
using testing_support::ListTree;
using testing_support::MakeDirs;
using testing_support::ReadFile;
using testing_support::RecordingRunView;
using testing_support::ScopedTempDir;
using testing_support::WriteArchive;
using testing_support::WriteFile;
using Strings = std::vector<std::string>;

// Holds one distribution, one destination and the state of one run. A test writes the archives
// first, then starts the run.
class RunSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeDirs(source_);
    MakeDirs(dest_);
    ResetState();
    // A run ends in the source directory, so each test starts from a known place that is not the
    // one it ends in.
    ASSERT_TRUE(fs_layer::ChangeDirectory(dest_));
  }

  // The state as the Go sequence leaves it for one run.
  void ResetState() {
    // Starts from default values, so nothing of an earlier run, such as its warnings or its
    // TempDir, leaks into the next. English and German stay on as user languages. German messages
    // with documentation left at its default make it visible that the two are chosen separately.
    state_ = InstallState{};
    state_.SourceDir = source_;
    state_.DestDir = dest_;
    state_.UseRussian = false;
    state_.MsgLanguage = kGerman;
  }

  void WriteDistribution(const std::string& update_script) {
    // Each archive mixes members that must be installed with ones that must not: RUSSIAN.LNG for a
    // language switched off, and the update script, which a new installation does not keep. Tests
    // pass an empty script when it does not matter.
    WriteArchive(source_ + "/KBASE.ZIP", {{"MAIN.EXE", "new exe"},
                                          {"USERS.DAT", "no users"},
                                          {"ENGLISH.LNG", "en"},
                                          {"RUSSIAN.LNG", "ru"},
                                          {"kelvane.msg", "english messages"},
                                          {"kelvane.ger", "german messages"},
                                          {"AREAS.KEL", "areas"},
                                          {"KELVANE.UPD", update_script}});
    // One archive serves the menus, the language texts and the common texts, so it is unpacked
    // several times with different filters. LOGO.TXT matches the pattern logo.* but is not among
    // the logo files installed.
    WriteArchive(source_ + "/KMISC.ZIP", {{"MAIN.MN0", "ru menu"},
                                          {"MAIN.MN1", "en menu"},
                                          {"MAIN.MN2", "de menu"},
                                          {"LOGO.ANS", "logo"},
                                          {"LOGO.TXT", "no logo"},
                                          {"WELCOME.AN1", "welcome"},
                                          {"BULLET.TR2", "bulletin"}});
    WriteArchive(source_ + "/KUTIL.ZIP", {{"TOOL.EXE", "tool"}});
    WriteArchive(source_ + "/KDOC.ZIP", {{"GUIDE.DO0", "ru guide"}, {"GUIDE.DO1", "en guide"}});
    WriteArchive(source_ + "/KCTL.ZIP",
                 {{"KELVANE.CT1", DosLines({"[System]", "SYSOP Nobody", "BBSNAME None", "[Modem]", "PORT 1",
                                            "BAUDRATE 2400", "INITSTRING ATZ"})},
                  {"KELVANE.CT0", "russian control file"}});
  }

  // Must be declared before the two paths, which are made from it when the fixture is built.
  ScopedTempDir dir_;
  const std::string source_ = dir_.Sub("DIST");
  const std::string dest_ = dir_.Sub("KELVANE");
  InstallState state_;
  RecordingRunView view_;
};

// In the order ListTree gives, to be compared with the source directory after a run.
const Strings kArchives = {"KBASE.ZIP", "KCTL.ZIP", "KDOC.ZIP", "KMISC.ZIP", "KUTIL.ZIP"};

TEST_F(RunSequenceTest, InstallsANewBulletinBoard) {
  WriteDistribution("");
  EXPECT_EQ(RunInstallation(state_, view_, kStandardUpgradeList), RunOutcome::kUnpacked);
  // The listing is sorted by character code, so the lower-case names come last. There is no
  // Russian branch under MENUS or TXTFILE, and USERTAG is made although nothing is placed in it.
  EXPECT_EQ(ListTree(dest_), (Strings{"AREAS.KEL",
                                      "DOC/",
                                      "DOC/GUIDE.DOC",
                                      "ENGLISH.LNG",
                                      "KELVANE.CTL",
                                      "MAIN.EXE",
                                      "MENUS/",
                                      "MENUS/ENGLISH/",
                                      "MENUS/ENGLISH/MAIN.MNU",
                                      "MENUS/GERMAN/",
                                      "MENUS/GERMAN/MAIN.MNU",
                                      "TXTFILE/",
                                      "TXTFILE/ENGLISH/",
                                      "TXTFILE/ENGLISH/WELCOME.ANS",
                                      "TXTFILE/GERMAN/",
                                      "TXTFILE/GERMAN/BULLET.TRS",
                                      "TXTFILE/LOGO.ANS",
                                      "USERS.DAT",
                                      "USERTAG/",
                                      "UTIL/",
                                      "UTIL/TOOL.EXE",
                                      "kelvane.ger",
                                      "kelvane.msg"}));
  // The German message file has taken the place of the English one, while kelvane.ger stays as
  // well.
  EXPECT_EQ(ReadFile(dest_ + "/kelvane.msg"), "german messages");
  EXPECT_EQ(ReadFile(dest_ + "/DOC/GUIDE.DOC"), "en guide");
  EXPECT_EQ(ReadFile(dest_ + "/MENUS/GERMAN/MAIN.MNU"), "de menu");
  EXPECT_EQ(ListTree(source_), kArchives) << "TempDir removed";
  EXPECT_FALSE(state_.TempDirCreated);
  EXPECT_EQ(fs_layer::CurrentDirectory(), source_);
  ASSERT_FALSE(view_.log.empty());
  EXPECT_EQ(view_.log.front(), "Unpacking KBASE.ZIP ...");
  EXPECT_EQ(view_.log.back(), "Unpack finished.");
  EXPECT_EQ(view_.progress, 0);
  EXPECT_TRUE(view_.messages.empty());

  // A fresh view, so that the log and gauge checked below belong to the second half alone.
  view_ = RecordingRunView{};
  // The port is given as COM8 but stored as 8, which is why the control file is expected to say
  // PORT 8.
  StoreSettings({"New Sysop", "Morrow BBS", "Norhaven", "ATA|", "ATZ|", "COM8", "115200"}, state_);
  EXPECT_TRUE(CompleteNewInstallation(state_, view_));
  const std::string control = *ReadFile(dest_ + "/KELVANE.CTL");
  for (const char* line : {"SYSOP New Sysop\r\n", "BBSNAME Morrow BBS\r\n", "PORT 8\r\n", "BAUDRATE 115200\r\n",
                           "INITSTRING ATZ|\r\n"})
    EXPECT_NE(control.find(line), std::string::npos) << line;
  EXPECT_EQ(view_.log, (Strings{"Updating CTL files ...", "Installation completed.", "Have a nice BBSing with Kelvane!"}));
  EXPECT_EQ(view_.progress_history, (std::vector<int>{0, 10, 20, 30, 40, 50, 100}));
}

// Missing archives and directories that cannot be entered do not end a run. Each gives a message,
// and the total is reported in the last log line.
TEST_F(RunSequenceTest, ACompletedRunCountsItsMessagesAndSaysSoLast) {
  WriteDistribution("");
  std::filesystem::remove(source_ + "/KUTIL.ZIP");
  MakeDirs(dest_);
  // A plain file under the name of the text directory makes it and both language directories below
  // it impossible to enter, which gives three messages.
  WriteFile(dest_ + "/TXTFILE", "in the way of the text directories");
  EXPECT_EQ(RunInstallation(state_, view_, kStandardUpgradeList), RunOutcome::kUnpacked);
  const std::string missing = "Error - no zip file specified\n" + source_ + "/KUTIL.ZIP was not found.";
  const Strings messages = {"Skipped KMISC.ZIP: cannot enter " + dest_ + "/TXTFILE",
                            "Skipped KMISC.ZIP: cannot enter " + dest_ + "/TXTFILE/ENGLISH",
                            "Skipped KMISC.ZIP: cannot enter " + dest_ + "/TXTFILE/GERMAN", missing};
  EXPECT_EQ(view_.messages, messages);
  // Three directories and one missing archive. The last message has two lines but counts once.
  EXPECT_EQ(state_.Warnings, 4);
  const auto unpacking = std::find(view_.log.begin(), view_.log.end(), "Unpacking KUTIL.ZIP ...");
  ASSERT_NE(unpacking, view_.log.end());
  // The reason stands right after the line of the archive it belongs to, not at the end of the
  // log.
  EXPECT_EQ(*(unpacking + 1), "Error - no zip file specified");
  EXPECT_EQ(*(unpacking + 2), source_ + "/KUTIL.ZIP was not found.");
  StoreSettings({"Sysop", "BBS", "Here", "ATA|", "ATZ|", "COM2", "19200"}, state_);
  EXPECT_TRUE(CompleteNewInstallation(state_, view_));
  EXPECT_EQ(view_.log.back(), "Completed with 4 warnings.");
}

TEST_F(RunSequenceTest, TheRunsProgressCountsTheBytesOfEveryStep) {
  WriteDistribution("");
  EXPECT_EQ(RunInstallation(state_, view_, kStandardUpgradeList), RunOutcome::kUnpacked);
  ASSERT_FALSE(view_.run_progress.empty());
  // The total is known before the first member is extracted, so the first report already carries
  // it and later ones must repeat it.
  const std::uint64_t total = view_.run_progress.front().second;
  EXPECT_EQ(view_.run_progress.front().first, 0u);
  EXPECT_EQ(view_.run_progress.back(), std::make_pair(total, total));
  // One report before the first member and one after each member extracted.
  EXPECT_GT(view_.run_progress.size(), 15u);
  for (std::size_t i = 1; i < view_.run_progress.size(); ++i) {
    // Equal values are allowed, because an empty member such as KELVANE.UPD here need not add
    // anything.
    EXPECT_GE(view_.run_progress[i].first, view_.run_progress[i - 1].first);
    EXPECT_EQ(view_.run_progress[i].second, total);
  }
}

// The script is cut into sections by its V lines. With 1.60 as the previous version, the section V
// 1.50 is passed over and V 1.60 is applied, so NEWKEY appears in the control file and OLDKEY does
// not. In the second case the script names a file by a path, which fails the update and leaves the
// control file as it was.
TEST_F(RunSequenceTest, UpgradesAnInstallationAndItsControlFiles) {
  struct Case {
    const char* what;
    std::string script;
    RunOutcome outcome;
    std::string control;
  } cases[] = {
      {"script applies", DosLines({"V 1.50", "+ kelvane.ctl SYSTEM OLDKEY", "OLDKEY 1", "V 1.60",
                                   "+ kelvane.ctl SYSTEM NEWKEY", "NEWKEY yes"}),
       RunOutcome::kUnpacked, DosLines({"[System]", "SYSOP Me", "NEWKEY yes"})},
      {"script names a path", DosLines({"V 1.60", "! ../kelvane.ctl SYSTEM SYSOP"}), RunOutcome::kUpdateFailed,
       DosLines({"[System]", "SYSOP Me"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // On the first pass this removes the current directory itself, so the test has to enter the
    // new one before it goes on.
    std::filesystem::remove_all(dest_);
    MakeDirs(dest_);
    ASSERT_TRUE(fs_layer::ChangeDirectory(dest_));
    WriteFile(dest_ + "/MAIN.EXE", "old exe");
    WriteFile(dest_ + "/USERS.DAT", "my users");
    WriteFile(dest_ + "/KELVANE.CTL", DosLines({"[System]", "SYSOP Me"}));
    WriteDistribution(c.script);
    // Must come before the upgrade fields are set, since it puts them back to their defaults.
    ResetState();
    state_.Upgrade = true;
    state_.PrevVersion = "1.60";
    view_ = RecordingRunView{};

    EXPECT_EQ(RunInstallation(state_, view_, kStandardUpgradeList), c.outcome);
    // The program is replaced and the user data kept, even when the script fails, because
    // unpacking is finished before the script is applied.
    EXPECT_EQ(ReadFile(dest_ + "/MAIN.EXE"), "new exe");
    EXPECT_EQ(ReadFile(dest_ + "/USERS.DAT"), "my users");
    EXPECT_EQ(ReadFile(dest_ + "/KELVANE.CTL"), c.control);
    // A KEL file is placed on an upgrade because the destination has none.
    EXPECT_TRUE(fs_layer::Exists(dest_ + "/AREAS.KEL"));
    EXPECT_FALSE(fs_layer::Exists(dest_ + "/kelvane.upd"));
    EXPECT_FALSE(fs_layer::Exists(dest_ + "/MENUS/ENGLISH/MAIN.MNU"));
    EXPECT_EQ(fs_layer::CurrentDirectory(), source_);
    const auto finished = std::find(view_.log.begin(), view_.log.end(), "Unpack finished.");
    ASSERT_NE(finished, view_.log.end());
    // Guards the access to the entry after the match, which would be out of range if the log ended
    // there.
    ASSERT_NE(finished + 1, view_.log.end());
    EXPECT_EQ(finished[1], "Updating CTL files ...");
  }
}

TEST_F(RunSequenceTest, ADamagedArchiveEndsTheRunWithItsMessage) {
  WriteDistribution("");
  const std::string util = *ReadFile(source_ + "/KUTIL.ZIP");
  // A ZIP archive keeps its directory at the end, so losing the last 30 bytes makes it unreadable
  // although the members' data comes first.
  WriteFile(source_ + "/KUTIL.ZIP", util.substr(0, util.size() - 30));
  EXPECT_EQ(RunInstallation(state_, view_, kStandardUpgradeList), RunOutcome::kFailed);
  EXPECT_EQ(view_.messages, Strings{"Error reading Zip File"});
  EXPECT_EQ(std::count(view_.log.begin(), view_.log.end(), "Unpack finished."), 0);
  // A failed run leaves its temporary directory in place, though emptied, while a finished run
  // removes it.
  EXPECT_TRUE(state_.TempDirCreated);
  EXPECT_TRUE(fs_layer::IsEnterableDirectory(state_.TempDir));
  EXPECT_TRUE(ListTree(state_.TempDir.str()).empty());
  // Stages done before the damaged archive are not undone, and later ones do not start: the common
  // texts come before the utilities, the documentation after them.
  EXPECT_TRUE(fs_layer::Exists(dest_ + "/TXTFILE/LOGO.ANS"));
  EXPECT_FALSE(fs_layer::Exists(dest_ + "/DOC/GUIDE.DOC"));
}

TEST(StoreSettingsTest, CutsTheTextsAndReadsPortAndBaudRate) {
  // Four characters over the limit of 36, so the cut shows in all five texts.
  const std::string long_text(40, 'n');
  struct Case {
    SettingsChoices choices;
    std::string port;
    int baud;
  } cases[] = {
      {{long_text, long_text, long_text, long_text, long_text, "COM8", "115200"}, "8", 115200},
      {{"a", "b", "c", "d", "e", "COM2", "19200"}, "2", 19200},
  };
  for (const Case& c : cases) {
    InstallState state;
    StoreSettings(c.choices, state);
    // For the short texts substr returns the whole text, so the same check serves both cases.
    EXPECT_EQ(state.SysOpName.str(), c.choices.sysop.substr(0, 36));
    EXPECT_EQ(state.BbsName.str(), c.choices.bbs_name.substr(0, 36));
    EXPECT_EQ(state.Location.str(), c.choices.location.substr(0, 36));
    EXPECT_EQ(state.AnswerString.str(), c.choices.answer_string.substr(0, 36));
    EXPECT_EQ(state.InitString.str(), c.choices.init_string.substr(0, 36));
    EXPECT_EQ(state.Port.str(), c.port);
    EXPECT_EQ(state.BaudRate, c.baud);
  }
}

TEST(CompleteNewInstallationTest, StopsWithoutTheClosingLinesWhenTheControlFileCannotBeWritten) {
  ScopedTempDir dir;
  InstallState state;
  // This directory is not created, so there is no place for the control file.
  state.DestDir = dir.Sub("GONE");
  RecordingRunView view;
  EXPECT_FALSE(CompleteNewInstallation(state, view));
  // At least one more line must follow the opening one. The check also has to stop the test,
  // because front() needs an entry.
  ASSERT_GE(view.log.size(), 2u);
  EXPECT_EQ(view.log.front(), "Updating CTL files ...");
  EXPECT_EQ(std::count(view.log.begin(), view.log.end(), "Installation completed."), 0);
  EXPECT_NE(view.progress, 100);
}

}  // namespace
