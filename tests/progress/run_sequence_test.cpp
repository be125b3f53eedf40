/*
 * Runs whole installations and upgrades against real archives in a scratch directory and compares
 * the resulting tree, the log, the messages and the progress reports. The fixture writes five
 * small archives into a source directory, and RunInstallation unpacks them into the destination;
 * for a new installation, StoreSettings and CompleteNewInstallation then fill in the control file.
 * The state carries the upgrade flag, the warnings and the temporary directory from one call to
 * the next, so it has to be reset before another run. The later tests damage an archive or raise a
 * signal in mid-run and check what is left on disk.
 */
#include "progress/run_sequence.h"

#include <stdlib.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <csignal>
#include <deque>
#include <optional>
#include <filesystem>

#include <gtest/gtest.h>

#include "host/file_system.h"
#include "progress/interruption.h"
#include "progress/temp_dir.h"
#include "run/go_sequence.h"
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

// Gives each test its own source and destination. The current directory of the process is changed
// as well, which outlasts a test, so SetUp sets it anew each time.
class RunSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeDirs(source_);
    MakeDirs(dest_);
    ResetState();
    ASSERT_TRUE(host::ChangeDirectory(dest_));
  }

  // The state as the Go sequence leaves it for one run.
  void ResetState() {
    state_ = InstallState{};
    state_.SourceDir = source_;
    state_.DestDir = dest_;
    state_.UseRussian = false;
    state_.MsgLanguage = kGerman;
  }

  // The digit that ends a member's extension picks its language: with the state above, 1 ends up
  // as the English file, 2 as the German one, and 0, the Russian one, is not placed. The update
  // script is the only part that differs between tests; an empty one changes no control file.
  void WriteDistribution(const std::string& update_script) {
    WriteArchive(source_ + testing_support::OnHost("/KBASE.ZIP"), {{"MAIN.EXE", "new exe"},
                                          {"USERS.DAT", "no users"},
                                          {"ENGLISH.LNG", "en"},
                                          {"RUSSIAN.LNG", "ru"},
                                          {"kelvane.msg", "english messages"},
                                          {"kelvane.ger", "german messages"},
                                          {"AREAS.KEL", "areas"},
                                          {"KELVANE.UPD", update_script}});
    WriteArchive(source_ + testing_support::OnHost("/KMISC.ZIP"), {{"MAIN.MN0", "ru menu"},
                                          {"MAIN.MN1", "en menu"},
                                          {"MAIN.MN2", "de menu"},
                                          {"LOGO.ANS", "logo"},
                                          {"LOGO.TXT", "no logo"},
                                          {"WELCOME.AN1", "welcome"},
                                          {"BULLET.TR2", "bulletin"}});
    WriteArchive(source_ + testing_support::OnHost("/KUTIL.ZIP"), {{"TOOL.EXE", "tool"}});
    WriteArchive(source_ + testing_support::OnHost("/KDOC.ZIP"), {{"GUIDE.DO0", "ru guide"}, {"GUIDE.DO1", "en guide"}});
    WriteArchive(source_ + testing_support::OnHost("/KCTL.ZIP"),
                 {{"KELVANE.CT1", DosLines({"[System]", "SYSOP Nobody", "BBSNAME None", "[Modem]", "PORT 1",
                                            "BAUDRATE 2400", "INITSTRING ATZ"})},
                  {"KELVANE.CT0", "russian control file"}});
  }

  // The order of these members matters: source_ and dest_ are built from dir_, and members are
  // initialized in the order of their declaration.
  ScopedTempDir dir_;
  const std::string source_ = dir_.Sub("DIST");
  const std::string dest_ = dir_.Sub("KELVANE");
  InstallState state_;
  RecordingRunView view_;
};

// Sorted as ListTree returns them. Comparing the source directory with this list shows that a run
// left no temporary directory beside the archives.
const Strings kArchives = {"KBASE.ZIP", "KCTL.ZIP", "KDOC.ZIP", "KMISC.ZIP", "KUTIL.ZIP"};

TEST_F(RunSequenceTest, InstallsANewBulletinBoard) {
  WriteDistribution("");
  // The expected tree also shows what is left out: the Russian files, LOGO.TXT and the update
  // script KELVANE.UPD are in the archives but not in the destination.
  EXPECT_EQ(RunInstallation(state_, view_, kStandardUpgradeList), RunOutcome::kUnpacked);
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
  // MsgLanguage is German, so kelvane.msg takes the content of kelvane.ger, while kelvane.ger
  // itself stays in place too.
  EXPECT_EQ(ReadFile(dest_ + testing_support::OnHost("/kelvane.msg")), "german messages");
  EXPECT_EQ(ReadFile(dest_ + testing_support::OnHost("/DOC/GUIDE.DOC")), "en guide");
  EXPECT_EQ(ReadFile(dest_ + testing_support::OnHost("/MENUS/GERMAN/MAIN.MNU")), "de menu");
  EXPECT_EQ(ListTree(source_), kArchives) << "TempDir removed";
  // A run that succeeds clears the flag along with the directory; after a failed run it stays set,
  // as the test of the damaged archive shows.
  EXPECT_FALSE(state_.TempDirCreated);
  EXPECT_EQ(host::CurrentDirectory(), source_);
  ASSERT_FALSE(view_.log.empty());
  EXPECT_EQ(view_.log.front(), "Unpacking KBASE.ZIP ...");
  EXPECT_EQ(view_.log.back(), "Unpack finished.");
  EXPECT_EQ(view_.progress, 0);
  EXPECT_TRUE(view_.messages.empty());

  // A fresh view, so that the log and the progress history compared below hold only what the
  // completion reports.
  view_ = RecordingRunView{};
  // The settings are given as a user picks them and are translated on the way into the control
  // file: "COM8" becomes PORT 8 in place of PORT 1, and the speed replaces 2400.
  StoreSettings({"New Sysop", "Morrow BBS", "Norhaven", "ATA|", "ATZ|", "COM8", "115200"}, state_);
  EXPECT_TRUE(CompleteNewInstallation(state_, view_));
  // Dereferenced without a check, which relies on the unpacking above having placed KELVANE.CTL.
  const std::string control = *ReadFile(dest_ + testing_support::OnHost("/KELVANE.CTL"));
  for (const char* line : {"SYSOP New Sysop\r\n", "BBSNAME Morrow BBS\r\n", "PORT 8\r\n", "BAUDRATE 115200\r\n",
                           "INITSTRING ATZ|\r\n"})
    EXPECT_NE(control.find(line), std::string::npos) << line;
  EXPECT_EQ(view_.log, (Strings{"Updating CTL files ...", "Installation completed.", "Have a nice BBSing with Kelvane!"}));
  EXPECT_EQ(view_.progress_history, (std::vector<int>{0, 10, 20, 30, 40, 50, 100}));
}

TEST_F(RunSequenceTest, ACompletedRunCountsItsMessagesAndSaysSoLast) {
  WriteDistribution("");
  std::filesystem::remove(source_ + testing_support::OnHost("/KUTIL.ZIP"));
  MakeDirs(dest_);
  // A plain file where a directory is needed makes TXTFILE and both language directories below it
  // impossible to enter. That gives three messages, and the missing KUTIL.ZIP adds the fourth;
  // none of them ends the run.
  WriteFile(dest_ + testing_support::OnHost("/TXTFILE"), "in the way of the text directories");
  EXPECT_EQ(RunInstallation(state_, view_, kStandardUpgradeList), RunOutcome::kUnpacked);
  const std::string missing = "Error - no zip file specified\n" + source_ + testing_support::OnHost("/KUTIL.ZIP was not found.");
  const Strings messages = {"Skipped KMISC.ZIP: cannot enter " + dest_ + testing_support::OnHost("/TXTFILE"),
                            "Skipped KMISC.ZIP: cannot enter " + dest_ + testing_support::OnHost("/TXTFILE/ENGLISH"),
                            "Skipped KMISC.ZIP: cannot enter " + dest_ + testing_support::OnHost("/TXTFILE/GERMAN"), missing};
  EXPECT_EQ(view_.messages, messages);
  EXPECT_EQ(state_.Warnings, 4);
  // A message of two lines goes to the view as one text but into the log as two lines, directly
  // after the line that announces the archive.
  const auto unpacking = std::find(view_.log.begin(), view_.log.end(), "Unpacking KUTIL.ZIP ...");
  ASSERT_NE(unpacking, view_.log.end());
  EXPECT_EQ(*(unpacking + 1), "Error - no zip file specified");
  EXPECT_EQ(*(unpacking + 2), source_ + testing_support::OnHost("/KUTIL.ZIP was not found."));
  StoreSettings({"Sysop", "BBS", "Here", "ATA|", "ATZ|", "COM2", "19200"}, state_);
  EXPECT_TRUE(CompleteNewInstallation(state_, view_));
  // With warnings counted, this line takes the last place, where a run without any has its good
  // wishes. The count is carried in the state from the unpacking to the completion.
  EXPECT_EQ(view_.log.back(), "Completed with 4 warnings.");
}

TEST_F(RunSequenceTest, TheRunsProgressCountsTheBytesOfEveryStep) {
  WriteDistribution("");
  EXPECT_EQ(RunInstallation(state_, view_, kStandardUpgradeList), RunOutcome::kUnpacked);
  ASSERT_FALSE(view_.run_progress.empty());
  // The total is known before the first byte is counted, so the first report already has it, and
  // the loop below holds all later reports to the same value.
  const std::uint64_t total = view_.run_progress.front().second;
  EXPECT_EQ(view_.run_progress.front().first, 0u);
  // The bytes done must reach the total exactly; a step that was announced but not counted, or
  // counted twice, would show here.
  EXPECT_EQ(view_.run_progress.back(), std::make_pair(total, total));
  // One report before the first member and one after each member extracted.
  EXPECT_GT(view_.run_progress.size(), 15u);
  // Equal neighbours are allowed, since a report may come without new bytes; only a step backwards
  // is an error. The loop starts at 1 because each report is compared with the one before it.
  for (std::size_t i = 1; i < view_.run_progress.size(); ++i) {
    EXPECT_GE(view_.run_progress[i].first, view_.run_progress[i - 1].first);
    EXPECT_EQ(view_.run_progress[i].second, total);
  }
}

TEST_F(RunSequenceTest, UpgradesAnInstallationAndItsControlFiles) {
  // The installed version is 1.60. In the first case the block under "V 1.50" is therefore passed
  // over and OLDKEY does not appear, while the block under "V 1.60" is applied and adds NEWKEY to
  // the [System] section.
  struct Case {
    const char* what;
    std::string script;
    RunOutcome outcome;
    std::string control;
    Strings messages = {};
  } cases[] = {
      {"script applies", DosLines({"V 1.50", "+ kelvane.ctl SYSTEM OLDKEY", "OLDKEY 1", "V 1.60",
                                   "+ kelvane.ctl SYSTEM NEWKEY", "NEWKEY yes"}),
       RunOutcome::kUnpacked, DosLines({"[System]", "SYSOP Me", "NEWKEY yes"})},
      // An instruction for no plain file is passed over with a warning; the rest is applied.
      {"script names a path", DosLines({"V 1.60", "! ../kelvane.ctl SYSTEM SYSOP", "+ kelvane.ctl SYSTEM NEWKEY",
                                        "NEWKEY yes"}),
       RunOutcome::kUnpacked, DosLines({"[System]", "SYSOP Me", "NEWKEY yes"}),
       {"\"../kelvane.c\" is not a plain file name; the instruction is not applied"}},  // names are cut at 12
      {"script holds ruler lines", DosLines({"V 1.60", "!!!!!!", "+ kelvane.ctl SYSTEM NEWKEY", "NEWKEY yes", "+-----+"}),
       RunOutcome::kUnpacked, DosLines({"[System]", "SYSOP Me", "NEWKEY yes"}),
       {"\"\" is not a plain file name; the instruction is not applied",
        "\"\" is not a plain file name; the instruction is not applied"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::ChangeDirectory(dir_.path());  // Windows removes no directory that is current
    // Each case starts from an empty destination, so that a control file already changed by the
    // case before is not updated a second time.
    std::filesystem::remove_all(dest_);
    MakeDirs(dest_);
    ASSERT_TRUE(host::ChangeDirectory(dest_));
    WriteFile(dest_ + testing_support::OnHost("/MAIN.EXE"), "old exe");
    WriteFile(dest_ + testing_support::OnHost("/USERS.DAT"), "my users");
    WriteFile(dest_ + testing_support::OnHost("/KELVANE.CTL"), DosLines({"[System]", "SYSOP Me"}));
    WriteFile(dest_ + testing_support::OnHost("/kelvane.msg"), "installed messages");
    WriteDistribution(c.script);
    // Must come before the next two lines, because it replaces the whole state, including the
    // upgrade flag and the previous version, and with it the warnings of the last case.
    ResetState();
    state_.Upgrade = true;
    state_.PrevVersion = "1.60";
    view_ = RecordingRunView{};

    EXPECT_EQ(RunInstallation(state_, view_, kStandardUpgradeList), c.outcome);
    EXPECT_EQ(ReadFile(dest_ + testing_support::OnHost("/MAIN.EXE")), "new exe");
    // The archive has a USERS.DAT of its own with "no users"; an upgrade must replace the program
    // but not the data of the installed board.
    EXPECT_EQ(ReadFile(dest_ + testing_support::OnHost("/USERS.DAT")), "my users");
    EXPECT_EQ(ReadFile(dest_ + testing_support::OnHost("/KELVANE.CTL")), c.control);
    EXPECT_EQ(view_.messages, c.messages);
    // A message must be shown and logged, so each one is looked for in both places.
    for (const std::string& message : c.messages)
      EXPECT_NE(std::find(view_.log.begin(), view_.log.end(), message), view_.log.end()) << message;
    EXPECT_EQ(ReadFile(dest_ + testing_support::OnHost("/kelvane.msg")), c.outcome == RunOutcome::kUnpacked ? "german messages" : "installed messages");
    // A file that the installation did not have is still added by an upgrade, unlike the menus,
    // which are checked two lines below.
    EXPECT_TRUE(host::Exists(dest_ + testing_support::OnHost("/AREAS.KEL")));
    EXPECT_FALSE(host::Exists(dest_ + testing_support::OnHost("/kelvane.upd")));
    EXPECT_FALSE(host::Exists(dest_ + testing_support::OnHost("/MENUS/ENGLISH/MAIN.MNU")));
    EXPECT_EQ(host::CurrentDirectory(), source_);
    const auto finished = std::find(view_.log.begin(), view_.log.end(), "Unpack finished.");
    ASSERT_NE(finished, view_.log.end());
    // The line after "Unpack finished." is read next, so it has to exist first; finished[1] on the
    // last element would read past the end.
    ASSERT_NE(finished + 1, view_.log.end());
    EXPECT_EQ(finished[1], "Updating CTL files ...");
  }
}

// The archive is cut only after the others have been placed, so the test also shows how far a
// failed run gets: what came before the damage stays, and what would come after it is not started.
TEST_F(RunSequenceTest, ADamagedArchiveEndsTheRunWithItsMessage) {
  WriteDistribution("");
  const std::string util = *ReadFile(source_ + testing_support::OnHost("/KUTIL.ZIP"));
  // The record that ends a zip file is 22 bytes long when it has no comment, so dropping the last
  // 30 bytes takes it away and part of the central directory with it.
  WriteFile(source_ + testing_support::OnHost("/KUTIL.ZIP"), util.substr(0, util.size() - 30));
  EXPECT_EQ(RunInstallation(state_, view_, kStandardUpgradeList), RunOutcome::kFailed);
  EXPECT_EQ(view_.messages, Strings{"Error reading Zip File"});
  EXPECT_EQ(std::count(view_.log.begin(), view_.log.end(), "Unpack finished."), 0);
  // A failed run keeps its temporary directory and the flag that marks it as its own, so a later
  // ClearTempDir can remove it. Only the marker is inside; no extracted member is left.
  EXPECT_TRUE(state_.TempDirCreated);
  EXPECT_TRUE(host::IsEnterableDirectory(state_.TempDir));
  EXPECT_EQ(ListTree(state_.TempDir.str()), Strings{"setup.pid"});
  // KMISC.ZIP is unpacked before KUTIL.ZIP and KDOC.ZIP after it, so the logo is there and the
  // guide is not.
  EXPECT_TRUE(host::Exists(dest_ + testing_support::OnHost("/TXTFILE/LOGO.ANS")));
  EXPECT_FALSE(host::Exists(dest_ + testing_support::OnHost("/DOC/GUIDE.DOC")));
}

// A damaged member: the component's text first, then the archive, the member and what was found;
// "File:" shows that member, not the last one placed before it.
TEST_F(RunSequenceTest, ADamagedMemberIsNamedWithItsArchiveAndWhatWasFound) {
  WriteDistribution("");
  // Replaces the archive of the fixture with one of two members, so that a sound member is placed
  // before the damaged one.
  WriteArchive(source_ + testing_support::OnHost("/KMISC.ZIP"), {{"LOGO.ANS", "logo"}, {"WELCOME.AN1", std::string(3000, 'w')}});
  std::string misc = *ReadFile(source_ + testing_support::OnHost("/KMISC.ZIP"));
  // The second member's CRC, in its local header and in the central directory.
  const std::size_t local = misc.find(std::string("PK\x03\x04", 4), 1);
  // The inner find gives the first central directory entry, and the outer one starts a byte later
  // and so finds the second. The local header is found in the same way, by starting at 1 to pass
  // over the one at offset 0.
  const std::size_t central = misc.find(std::string("PK\x01\x02", 4), misc.find(std::string("PK\x01\x02", 4)) + 1);
  ASSERT_NE(local, std::string::npos);
  ASSERT_NE(central, std::string::npos);
  // Both copies of the checksum get the same wrong value, so the headers still agree with each
  // other and only the extracted bytes contradict them.
  testing_support::Patch(misc, local + testing_support::kLocalCrc, 0xDEADBEEF, 4);
  testing_support::Patch(misc, central + testing_support::kCentralCrc, 0xDEADBEEF, 4);
  WriteFile(source_ + testing_support::OnHost("/KMISC.ZIP"), misc);
  EXPECT_EQ(RunInstallation(state_, view_, kStandardUpgradeList), RunOutcome::kFailed);
  const std::string text = "Error 3 reading Zip file\nKMISC.ZIP: WELCOME.AN1: CRC error";
  EXPECT_EQ(view_.messages, Strings{text});
  ASSERT_GE(view_.log.size(), 2u);
  // The message is split at its newline, so its two halves must be the last two log lines, and
  // nothing is logged after the failure.
  EXPECT_EQ(Strings(view_.log.end() - 2, view_.log.end()),
            (Strings{"Error 3 reading Zip file", "KMISC.ZIP: WELCOME.AN1: CRC error"}));
  EXPECT_EQ(view_.file, "WELCOME.AN1");
}

// A view that receives a signal when a given log line comes, as a run does from Ctrl-C.
class SignallingView : public RecordingRunView {
 public:
  SignallingView(std::string at_line, int signal_number) : at_line_(std::move(at_line)), signal_(signal_number) {}
  // The line is recorded before the signal is raised, so the log holds it even though the run
  // stops. std::raise returns only after the handler has run, so the signal has been noted by the
  // time the run goes on.
  void AddLogLine(std::string_view line) override {
    RecordingRunView::AddLogLine(line);
    if (line == at_line_) std::raise(signal_);
  }

 private:
  std::string at_line_;
  int signal_;
};

TEST_F(RunSequenceTest, ASignalStopsTheRunBetweenMembersAndLeavesNothingHalfDone) {
#ifdef _WIN32
  GTEST_SKIP() << "a signal raised inside the process does not reach Windows' console control handler, which notes Ctrl-C there";
#else
  // Once is enough for the three passes: the handlers stay installed until they are set back after
  // the loop.
  WatchInterruptions();
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    host::ChangeDirectory(dir_.path());  // Windows removes no directory that is current
    std::filesystem::remove_all(dest_);
    MakeDirs(dest_);
    WriteFile(dest_ + testing_support::OnHost("/KELVANE.CTL"), DosLines({"[System]", "SYSOP Me"}));
    WriteFile(dest_ + testing_support::OnHost("/kelvane.msg"), "installed messages");
    WriteDistribution(DosLines({"V 1.60", "+ kelvane.ctl SYSTEM NEWKEY", "NEWKEY yes"}));
    ResetState();
    state_.Upgrade = true;
    state_.PrevVersion = "1.60";
    // The signal comes as the second archive is announced, so KBASE.ZIP is complete by then and no
    // member of KMISC.ZIP has been placed.
    SignallingView view("Unpacking KMISC.ZIP ...", signal_number);
    try {
      RunInstallation(state_, view, kStandardUpgradeList);
      // Reached only if the run returns normally, which would mean that the signal was ignored.
      ADD_FAILURE() << "not interrupted";
    } catch (const RunInterrupted& interrupted) {
      EXPECT_EQ(interrupted.SignalNumber(), signal_number);
    }
    // Resets the noted signal before the next pass, which has to report its own number and not
    // this one.
    ClearInterruption();
    EXPECT_EQ(ReadFile(dest_ + testing_support::OnHost("/MAIN.EXE")), "new exe");  // the archive before was placed
    // The new messages were already extracted with KBASE.ZIP, but the installed file is replaced
    // only later in the run, so it must still be the old one, with no kelmsg.$$$ beside it.
    EXPECT_EQ(ReadFile(dest_ + testing_support::OnHost("/kelvane.msg")), "installed messages");
    EXPECT_EQ(ReadFile(dest_ + testing_support::OnHost("/KELVANE.CTL")), DosLines({"[System]", "SYSOP Me"}));
    EXPECT_FALSE(host::Exists(dest_ + testing_support::OnHost("/kelmsg.$$$")));
    EXPECT_FALSE(host::Exists(dest_ + testing_support::OnHost("/MENUS/ENGLISH/MAIN.MNU")));
    // The exception leaves the temporary directory behind; the state still names it, and the
    // caller has to clear it.
    ClearTempDir(state_);
    EXPECT_EQ(ListTree(source_), kArchives) << "TempDir removed";
  }
  // Signal handlers belong to the whole process, so the defaults are put back for the tests that
  // follow and for a real Ctrl-C.
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  signal(SIGHUP, SIG_DFL);
#endif
}

// The update script reads all of its instructions before it writes a control file: a signal that
// comes while it reads stops the run there, with every control file and the installed release as
// they were, so that the same upgrade run again completes.
TEST_F(RunSequenceTest, ASignalDuringTheUpdateScriptStopsItBeforeAnyControlFileChanges) {
#ifdef _WIN32
  GTEST_SKIP() << "a signal raised inside the process does not reach Windows' console control handler, which notes Ctrl-C there";
#else
  WatchInterruptions();
  MakeDirs(dest_);
  const std::string control = DosLines({"[System]", "SYSOP Me"});
  WriteFile(dest_ + testing_support::OnHost("/KELVANE.CTL"), control);
  WriteFile(dest_ + testing_support::OnHost("/kelvane.msg"), "installed messages");
  // The block for 1.60 would add NEWKEY if it were applied, so an unchanged control file proves
  // that the run stopped in time.
  WriteDistribution(DosLines({"V 1.60", "+ kelvane.ctl SYSTEM NEWKEY", "NEWKEY yes", "V 1.61"}));
  state_.Upgrade = true;
  state_.PrevVersion = "1.60";
  // This line is logged after "Unpack finished.", so the signal comes when all archives are done
  // and the script is next.
  SignallingView view("Updating CTL files ...", SIGTERM);
  try {
    RunInstallation(state_, view, kStandardUpgradeList);
    ADD_FAILURE() << "not interrupted";
  } catch (const RunInterrupted& interrupted) {
    EXPECT_EQ(interrupted.SignalNumber(), SIGTERM);
  }
  ClearInterruption();
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  signal(SIGHUP, SIG_DFL);
  // The program files are already the new ones, while the control file and kelvane.msg are still
  // the old ones.
  EXPECT_EQ(ReadFile(dest_ + testing_support::OnHost("/MAIN.EXE")), "new exe");
  EXPECT_EQ(ReadFile(dest_ + testing_support::OnHost("/KELVANE.CTL")), control);
  EXPECT_EQ(ReadFile(dest_ + testing_support::OnHost("/kelvane.msg")), "installed messages");
  for (const char* left : {"kelmsg.$$$", "install.tmp", "kelvane.upd"}) EXPECT_FALSE(host::Exists(dest_ + testing_support::OnHost("/" + std::string(left)))) << left;
  // The run goes back to the source directory even when an exception ends it.
  EXPECT_EQ(host::CurrentDirectory(), source_);
#endif
}

}  // namespace
