// What a rollback through `setup --unattended --rollback` keeps of the sysop's: edits made after
// the upgrade are kept aside and named (exit 4), the dry run says the same and touches nothing;
// a new installation over a board keeps a backup of its own, so a rollback returns that board
// and never mixes two; a board left half-changed takes no run but the rollback; refusals and
// failures reach the log and the history; --history shows what the backups cost.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "board_of_150.h"
#include "testing/tree_state.h"
#include "testing/regex_matchers.h"

namespace {

namespace fs = std::filesystem;
using app_testing::kOwnRecords;
using app_testing::Lines;
using testing::HasSubstr;
using testing_support::ReadFile;
using testing_support::TreeState;
using testing_support::WriteFile;

// The manifest as an upgrade killed before its end leaves it.
std::string WithoutItsEnd(const std::string& manifest) {
  // Builds the manifest of an upgrade that never ended by taking lines out of a complete one:
  // those that begin with "made " or "to ", and the one that is exactly "completed". The other
  // lines keep their order, each ended by a plain newline.
  std::string kept;
  for (const std::string& line : Lines(manifest))
    if (!line.starts_with("made ") && !line.starts_with("to ") && line != "completed") kept += line + "\n";
  return kept;
}

// Runs the real setup program on a 1.50 board and judges it by exit status, messages and snapshots
// of the tree. The exit statuses told apart here are 0 for a full rollback, 1 for a refusal, 3 for
// a failure and 4 for a rollback that kept files aside.
class RollbackSafetyTest : public app_testing::BoardOf150Test {
 protected:
  // The extra arguments go after the fixed ones, so a test can add --dry-run or --log without
  // repeating the command.
  testing_support::ProgramResult Rollback(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--unattended", "--rollback", "--to", "board"};
    args.insert(args.end(), extra.begin(), extra.end());
    return Setup(args);
  }
  // Gives the first entry the directory iterator yields. The order of entries is unspecified, so
  // the answer is definite only while KEPT holds a single directory. An empty KEPT gives an empty
  // string; a KEPT that does not exist makes the iterator throw, so call this only after a
  // rollback that kept something.
  std::string KeptAsideDirectory() const {
    for (const auto& entry : fs::directory_iterator(board_ + testing_support::OnHost("/SETUPBAK/KEPT"))) return entry.path().string();
    return {};
  }
};

TEST_F(RollbackSafetyTest, ChangesMadeAfterTheUpgradeAreKeptAsideAndNamed) {
  const auto before = TreeState(board_, kOwnRecords);
  ASSERT_EQ(Upgrade().exit_status, 0);
  // The edit is added to the file as the upgrade left it, so the bytes differ from the release's
  // and the rollback has to notice the change.
  const std::string edited = *ReadFile(board_ + testing_support::OnHost("/KELVANE.CTL")) + "SYSOP Someone Else\r\n";
  WriteFile(board_ + testing_support::OnHost("/KELVANE.CTL"), edited);
  const std::string netmail = *ReadFile(board_ + testing_support::OnHost("/NETMAIL.CTL")) + "; my own line\r\n";
  WriteFile(board_ + testing_support::OnHost("/NETMAIL.CTL"), netmail);
  fs::create_directories(board_ + testing_support::OnHost("/MSGS/GENERAL"));

  // This snapshot leaves nothing out, unlike the one above, so the dry run is caught even if it
  // only adds a history line or creates the KEPT directory.
  const auto upgraded = TreeState(board_);
  const auto preview = Rollback({"--dry-run"});
  EXPECT_EQ(preview.exit_status, 4) << preview.err;
  EXPECT_THAT(preview.out, HasSubstr("  " + board_ + testing_support::OnHost("/KELVANE.CTL: changed since the upgrade\n")));
  EXPECT_THAT(preview.out, HasSubstr("  " + board_ + testing_support::OnHost("/NETMAIL.CTL: changed since the upgrade\n")));
  EXPECT_EQ(TreeState(board_), upgraded) << "the dry run touches nothing";

  const auto rolled_back = Rollback({"--log", "run.log"});
  EXPECT_EQ(rolled_back.exit_status, 4) << rolled_back.err;
  // Looked up only now because the dry run must not have created the directory; the path is reused
  // below, after two more upgrades.
  const std::string kept = KeptAsideDirectory();
  EXPECT_THAT(rolled_back.err, HasSubstr("\n  " + board_ + testing_support::OnHost("/KELVANE.CTL\n")));
  EXPECT_THAT(rolled_back.err, HasSubstr("\n  " + board_ + testing_support::OnHost("/NETMAIL.CTL\n")));
  EXPECT_THAT(*ReadFile(site_.Sub("run.log")), HasSubstr("Kept aside " + board_ + testing_support::OnHost("/KELVANE.CTL as ") + kept + testing_support::OnHost("/KELVANE.CTL")));
  // The copies must hold the sysop's text on top of the 1.61 file, byte for byte. ReadFile's
  // result is compared as it is, so a missing copy fails the check.
  EXPECT_EQ(ReadFile(kept + testing_support::OnHost("/KELVANE.CTL")), edited);
  EXPECT_EQ(ReadFile(kept + testing_support::OnHost("/NETMAIL.CTL")), netmail);
  // The old board had no such directories after its snapshot was taken, so their entries are
  // copied from the upgraded tree. The keys of directories end in a slash, and at() throws if the
  // snapshot lacks one.
  auto expected = before;
  expected["MSGS/"] = upgraded.at("MSGS/");
  expected["MSGS/GENERAL/"] = upgraded.at("MSGS/GENERAL/");
  EXPECT_EQ(TreeState(board_, kOwnRecords), expected) << "the sysop's directories stay, the rest is as before";

  ASSERT_EQ(Upgrade().exit_status, 0);
  // Keeping 0 backups is the harshest pruning that can be asked for, which makes it the strongest
  // test that KEPT is not counted among the backups.
  ASSERT_EQ(Upgrade({"--keep-backups", "0"}).exit_status, 0);
  EXPECT_EQ(ReadFile(kept + testing_support::OnHost("/KELVANE.CTL")), edited) << "no pruning removes what was kept aside";
}

// A rollback killed right after it moved the edited control file aside leaves this: the manifest
// says the rollback started, and the file lies in the directory that rollback keeps things in.
TEST_F(RollbackSafetyTest, ARollbackRunAgainNamesWhatAnInterruptedAttemptKeptAside) {
  const auto before = TreeState(board_, kOwnRecords);
  ASSERT_EQ(Upgrade().exit_status, 0);
  const std::string main = board_ + testing_support::OnHost("/KELVANE.CTL");
  const std::string edited = *ReadFile(main) + "SYSOP Someone Else\r\n";
  WriteFile(main, edited);
  const std::string manifest = board_ + testing_support::OnHost("/SETUPBAK/1/manifest.txt");
  // The time in this line and the name of the directory under KEPT must be the same text: it is
  // how the next rollback finds what the interrupted one had already moved.
  WriteFile(manifest, *ReadFile(manifest) + "rollback 2027-01-02_10-00-00\n");
  const std::string kept = board_ + testing_support::OnHost("/SETUPBAK/KEPT/2027-01-02_10-00-00");
  fs::create_directories(kept);
  // After the move the board has no control file at all, so comparing the board with the release
  // cannot reveal the edit. Only the kept copy tells the next attempt that there was one.
  fs::rename(main, kept + testing_support::OnHost("/KELVANE.CTL"));

  const auto preview = Rollback({"--dry-run"});
  EXPECT_EQ(preview.exit_status, 4) << preview.out;
  EXPECT_THAT(preview.out, HasSubstr("Files an interrupted attempt kept aside in " + kept + ":\n  " + main + "\n"));
  const auto rolled_back = Rollback();
  EXPECT_EQ(rolled_back.exit_status, 4) << rolled_back.out << rolled_back.err;
  // The count takes in the file of the earlier attempt, and the directory named is the earlier
  // one, not a second one with a new time.
  EXPECT_THAT(rolled_back.err, HasSubstr("1 file was changed or added after the run that was rolled back; kept aside in " +
                                         kept + ":\n  " + main + "\n"));
  EXPECT_THAT(rolled_back.out, HasSubstr("Kept aside earlier " + main + " as " + kept + testing_support::OnHost("/KELVANE.CTL\n")));
  EXPECT_EQ(ReadFile(kept + testing_support::OnHost("/KELVANE.CTL")), edited);
  EXPECT_EQ(TreeState(board_, kOwnRecords), before);
  const auto history = Setup({"--history", "--to", "board"});
  EXPECT_TRUE(testing_support::MatchesPattern(Lines(history.out).at(3), ".{19}  rollback  1.61  1.50  warnings +[1-9][0-9]* +0 +1  .*"))
      << history.out;
}

TEST_F(RollbackSafetyTest, RollbackRestoresTheRecordedLanguages) {
  const auto before = TreeState(board_, kOwnRecords);
  const auto languages = ReadFile(board_ + testing_support::OnHost("/setup.sel"));
  ASSERT_EQ(Upgrade({"--msg-lang", "german", "--user-langs", "en,de"}).exit_status, 0);
  // Guards the test: had the upgrade left the recorded languages alone, the comparison after the
  // rollback would prove nothing about them.
  ASSERT_NE(ReadFile(board_ + testing_support::OnHost("/setup.sel")), languages);
  EXPECT_EQ(Rollback().exit_status, 0);
  EXPECT_EQ(TreeState(board_, kOwnRecords), before);
}

TEST_F(RollbackSafetyTest, ANewInstallationOverABoardIsRolledBackToThatBoard) {
  ASSERT_EQ(Upgrade().exit_status, 0);
  // A caller's record added after the upgrade makes this board differ from anything a distribution
  // or the first backup holds, so only a backup made by the new installation can bring it back.
  WriteFile(board_ + testing_support::OnHost("/USERS.DAT"), *ReadFile(board_ + testing_support::OnHost("/USERS.DAT")) + "2 Caller 10\r\n");
  const auto board161 = TreeState(board_, kOwnRecords);
  const auto replaced = Setup({"--unattended", "--from", "dist161", "--to", "board", "--overwrite-installation",
                               "--sysop", "New Sysop", "--msg-lang", "russian"});
  ASSERT_EQ(replaced.exit_status, 0) << replaced.err;
  ASSERT_NE(TreeState(board_, kOwnRecords), board161);

  const auto rolled_back = Rollback();
  // The status is 0 and not 4, since nothing was changed between the new installation and its
  // rollback.
  EXPECT_EQ(rolled_back.exit_status, 0) << rolled_back.err;
  EXPECT_EQ(Lines(rolled_back.out).back(), "Rollback completed: the installation is as it was before the new installation of 1.61.");
  EXPECT_EQ(TreeState(board_, kOwnRecords), board161) << "the board that was there, the caller included";
  // The first rollback used up the newest backup only; the one of the upgrade from 1.50 is still
  // there and is the next to be undone.
  EXPECT_EQ(Rollback().exit_status, 0) << "then that board's own upgrade";
}

TEST_F(RollbackSafetyTest, ABackupNeverCrossesARunThatKeptNone) {
  ASSERT_EQ(Upgrade().exit_status, 0);
  const struct {
    const char* what;
    std::vector<std::string> args;
  } runs[] = {
      {"a new installation without a backup",
       {"--unattended", "--from", "dist161", "--to", "board", "--overwrite-installation", "--no-backup"}},
      {"an upgrade to the same release without a backup",
       {"--unattended", "--upgrade", "--from", "dist161", "--to", "board", "--no-backup"}},
  };
  // The cases share one board: the second starts from what the first left. The backup of the first
  // upgrade exists throughout, but it describes a board from before the run without a backup, so
  // restoring it would mix two states.
  for (const auto& run : runs) {
    SCOPED_TRACE(run.what);
    ASSERT_EQ(Setup(run.args).exit_status, 0);
    // Taken with the history included: this refusal must not write even a line there.
    const auto after = TreeState(board_);
    const auto refused = Rollback();
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_THAT(refused.err, HasSubstr("but the installation has changed since without a backup; nothing was restored."));
    EXPECT_EQ(TreeState(board_), after);
  }
}

TEST_F(RollbackSafetyTest, AHalfChangedBoardTakesNoRunButTheRollback) {
  const auto before = TreeState(board_, kOwnRecords);
  ASSERT_EQ(Upgrade().exit_status, 0);
  const std::string manifest_path = board_ + testing_support::OnHost("/SETUPBAK/1/manifest.txt");
  // The complete manifest is kept in memory, so each case is made from it and not from the damaged
  // text the case before wrote.
  const std::string manifest = *ReadFile(manifest_path);
  const struct {
    const char* what;
    std::string manifest;
    std::string says;
  } cases[] = {
      {"a rollback cut short", manifest + "rollback 2026-12-16_10-00-00\n", "A rollback of " + board_ + " did not finish"},
      {"an upgrade that never ended", WithoutItsEnd(manifest),
       "The last run on " + board_ + ", the upgrade from 1.50"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(manifest_path, c.manifest);
    const auto held = TreeState(board_);
    // Both ways of writing to the board are tried, as an installation that overwrites could
    // otherwise slip past a check made only for upgrades.
    for (const auto& args : {std::vector<std::string>{"--unattended", "--upgrade", "--from", "dist161", "--to", "board"},
                             std::vector<std::string>{"--unattended", "--from", "dist161", "--to", "board",
                                                      "--overwrite-installation"}}) {
      const auto refused = Setup(args);
      EXPECT_EQ(refused.exit_status, 1);
      EXPECT_THAT(refused.err, HasSubstr(c.says));
      EXPECT_THAT(refused.err, HasSubstr("Run setup --unattended --rollback --to " + board_ + " to "));
      EXPECT_EQ(TreeState(board_), held);
    }
  }
  // The manifest on disk is still that of the last case, without its end. The rollback must work
  // from it all the same, since it is the one way out the refusals offer.
  const auto rolled_back = Rollback();
  EXPECT_EQ(rolled_back.exit_status, 0) << rolled_back.err;
  EXPECT_EQ(TreeState(board_, kOwnRecords), before);
}

TEST_F(RollbackSafetyTest, RefusalsAndFailuresAreLoggedAndTheHistoryTellsTheTruth) {
  const auto nothing = Rollback({"--log", "run.log"});
  EXPECT_EQ(nothing.exit_status, 1);
  const std::string log = *ReadFile(site_.Sub("run.log"));
  // Literal() keeps the characters of the path from being read as pattern syntax. The pattern
  // covers the whole log: one heading and one line with the reason.
  EXPECT_TRUE(testing_support::MatchesPattern(log, "=== .* setup [0-9.]+: rollback of " + testing_support::Literal(board_) +
                                                  " ===\nThere is no upgrade to roll back in " +
                                                  testing_support::Literal(board_) + "\\.\n"));

  ASSERT_EQ(Upgrade().exit_status, 0);
  // With one kept file gone, the backup cannot restore the board completely. The rollback has to
  // find this before it writes anything, or the board would end up half restored.
  fs::remove(board_ + testing_support::OnHost("/SETUPBAK/1/UTIL/KPACK.EXE"));
  // Only the history is left out, because the failed rollback adds its line there. The backup
  // stays in the comparison, so a failure must not alter it either.
  const auto upgraded = TreeState(board_, {"setup.his"});
  const auto failed = Rollback({"--log", "failed.log"});
  EXPECT_EQ(failed.exit_status, 3);
  const std::string missing = "The backup " + board_ + testing_support::OnHost("/SETUPBAK/1") + " lacks files it kept: UTIL/KPACK.EXE; nothing was restored.";
  EXPECT_EQ(failed.err, missing + "\n");
  EXPECT_THAT(*ReadFile(site_.Sub("failed.log")), HasSubstr(missing + "\n"));
  EXPECT_EQ(TreeState(board_, {"setup.his"}), upgraded);

  // As a run killed before its end leaves the history: its start and no end.
  WriteFile(board_ + testing_support::OnHost("/setup.his"), *ReadFile(board_ + testing_support::OnHost("/setup.his")) +
                                       "2026-12-16 10:00:00\tupgrade\t1.61\t\t/elsewhere\tstarted\t0\t0\t0\n");
  ASSERT_EQ(Setup({"--unattended", "--rollback", "--to", "board"}).exit_status, 3);
  // The lines are the heading, the installation, the upgrade, the failed rollback, the run written
  // by hand and the second failed rollback, at 0 to 5. The refusal at the start of the test has no
  // line, or these indexes would be off by one.
  const auto history = Lines(Setup({"--history", "--to", "board"}).out);
  ASSERT_GE(history.size(), 6u);
  // From and to are both 1.61, as a failed rollback leaves the release where it was.
  EXPECT_TRUE(testing_support::MatchesPattern(history[3], ".{19}  rollback  1.61  1.61  failed .*"));
  // A start without an end is shown as interrupted, and its empty release field as a dash.
  EXPECT_TRUE(testing_support::MatchesPattern(history[4], "2026-12-16 10:00:00  upgrade   1.61  -     interrupted .*" + testing_support::Literal("/elsewhere")));
  EXPECT_TRUE(testing_support::MatchesPattern(history[5], ".{19}  rollback  1.61  1.61  failed .*"));
}

TEST_F(RollbackSafetyTest, HistoryListsTheBackupsWithWhatTheyCost) {
  ASSERT_EQ(Upgrade().exit_status, 0);
  const auto shown = Setup({"--history", "--to", "board"});
  EXPECT_EQ(shown.exit_status, 0) << shown.err;
  EXPECT_THAT(shown.out, HasSubstr("\nBackups in " + board_ + testing_support::OnHost("/SETUPBAK") +
                                   " (a completed run leaves the newest 3 unless --keep-backups says otherwise):\n"));
  // The backup's path is found as text: Windows' delimiter would be an escape in the pattern.
  EXPECT_THAT(shown.out, HasSubstr("\n  " + board_ + testing_support::OnHost("/SETUPBAK/1") + "  "));
  // The sizes are matched by form only, since they depend on the files the distributions hold.
  EXPECT_TRUE(testing_support::ContainsPattern(shown.out, "  [-0-9]+ [:0-9]+  the upgrade from 1\\.50 "
                                                "to 1\\.61, the way back to 1\\.50 \\(never pruned\\)  [0-9.]+ kB\n"
                                                "  Disk space used by all of them: [0-9.]+ kB\n"));
}

}  // namespace
