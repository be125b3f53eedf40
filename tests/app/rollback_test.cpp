// Backups, rollback and history through `setup --unattended`: a board installed from release
// 1.50 and upgraded with 1.61 is rolled back to exactly what it was, also after an upgrade that
// failed; --no-backup and --keep-backups; `setup --history` shows each run.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "board/destination_lock.h"
#include "testing/tree_state.h"
#include "testing/regex_matchers.h"

namespace {

namespace fs = std::filesystem;
using app_testing::DemoSite;
using app_testing::Lines;
using testing::HasSubstr;
using testing::StartsWith;
using testing_support::TreeState;

// The history file is the one entry a rollback leaves changed: it gains the rollback's line.
const std::set<std::string> kHistory = {"setup.his"};

// Each test gets a site and a 1.50 board of its own, so no test depends on what another did to its
// files.
class RollbackTest : public testing::Test {
 protected:
  // EXPECT is used because the ASSERT macros return from the function, which a constructor does
  // not allow. A failed installation is therefore reported, but the test body still runs.
  RollbackTest() : site_("1.50") {
    site_.AddDistribution("dist161", "1.61");
    const auto installed = site_.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", "board"});
    EXPECT_EQ(installed.exit_status, 0) << installed.err;
    // The program is given the relative name "board" but prints the full path, so the expected
    // messages are built from this one.
    board_ = site_.Sub("board");
  }

  // Takes the distribution's directory by name, so that one test can go through several releases
  // in turn.
  testing_support::ProgramResult Upgrade(const std::string& dist, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--unattended", "--upgrade", "--from", dist, "--to", "board"};
    args.insert(args.end(), extra.begin(), extra.end());
    return site_.Run(SETUP_BINARY, args);
  }
  testing_support::ProgramResult Rollback() {
    return site_.Run(SETUP_BINARY, {"--unattended", "--rollback", "--to", "board"});
  }

  DemoSite site_;
  std::string board_;
};

TEST_F(RollbackTest, UpgradeThenRollbackLeavesTheBoardAsItWas) {
  // Only the history is left out. SETUPBAK is compared too, and as the fresh board has none, the
  // rollback has to remove the backup it used and the directory with it.
  const auto before = TreeState(board_, kHistory);
  const auto upgraded = Upgrade("dist161");
  ASSERT_EQ(upgraded.exit_status, 0) << upgraded.err;
  EXPECT_THAT(upgraded.out, HasSubstr("Replaced files are kept in " + board_ + testing_support::OnHost("/SETUPBAK/1\n")));
  // Without this check an upgrade that did nothing would let the final comparison pass.
  ASSERT_NE(TreeState(board_, kHistory), before);

  const auto rolled_back = Rollback();
  EXPECT_EQ(rolled_back.exit_status, 0) << rolled_back.err;
  EXPECT_EQ(rolled_back.err, "");
  EXPECT_THAT(rolled_back.out, HasSubstr("Restored " + board_ + testing_support::OnHost("/KELVANE.CTL\n")));
  EXPECT_THAT(Lines(rolled_back.out).back(),
              "Rollback completed: the installation is as it was before the upgrade to 1.61.");
  EXPECT_EQ(TreeState(board_, kHistory), before);

  // The only backup was used up, so a second rollback is refused with status 1 and leaves the 1.50
  // board alone.
  const auto nothing = Rollback();
  EXPECT_EQ(nothing.exit_status, 1);
  EXPECT_EQ(nothing.err, "There is no upgrade to roll back in " + board_ + ".\n");
  EXPECT_EQ(TreeState(board_, kHistory), before);
}

TEST_F(RollbackTest, FailedUpgradeSaysHowToRestoreAndIsRolledBack) {
  const auto before = TreeState(board_, kHistory);
  // The last archive is cut short: every file before it has been replaced when the run fails.
  const std::string archive = site_.Sub("dist161/KCTL.ZIP");
  // Half a ZIP file lacks the directory at its end, so the archive cannot be unpacked and the
  // upgrade fails partway with status 3.
  fs::resize_file(archive, fs::file_size(archive) / 2);
  const auto failed = Upgrade("dist161");
  ASSERT_EQ(failed.exit_status, 3) << failed.err;
  EXPECT_THAT(failed.out, HasSubstr("The installation can be restored as it was before this upgrade with: "
                                    "setup --unattended --rollback --to " + board_ + "\n"));
  // Shows that the failure came after files were written, so the rollback below has real work to
  // do.
  ASSERT_NE(TreeState(board_, kHistory), before);

  EXPECT_EQ(Rollback().exit_status, 0);
  EXPECT_EQ(TreeState(board_, kHistory), before);
}

TEST_F(RollbackTest, WithoutBackupThereIsNothingToRollBack) {
  ASSERT_EQ(Upgrade("dist161", {"--no-backup"}).exit_status, 0);
  // Not even an empty directory may be left, as no backup was asked for.
  EXPECT_FALSE(fs::exists(board_ + testing_support::OnHost("/SETUPBAK")));
  const auto before = TreeState(board_, kHistory);
  EXPECT_EQ(Rollback().exit_status, 1);
  EXPECT_EQ(TreeState(board_, kHistory), before);
}

TEST_F(RollbackTest, ABoardAnotherRunWorksOnIsNotRolledBack) {
  ASSERT_EQ(Upgrade("dist161").exit_status, 0);
  // Nothing is left out here, so the refused rollback may not add to the history either.
  const auto before = TreeState(board_);
  {
    // The test process itself plays the other run. The lock lives to the end of this block, and
    // the rollback after the block must go through.
    DestinationLock other_run;
    ASSERT_EQ(other_run.Acquire(board_), DestinationLock::Result::kHeld);
    const auto refused = Rollback();
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_EQ(refused.err, "Another installation program is working on " + board_ + ".\nTry again when it has finished.\n");
  }
  EXPECT_EQ(TreeState(board_), before);
  EXPECT_EQ(Rollback().exit_status, 0);
}

TEST_F(RollbackTest, KeepsTheNewestBackupsAndRollsBackOneUpgradeAtATime) {
  // The older backups differ from step to step; the installed files are compared.
  const std::set<std::string> kOwnFiles = {"setup.his", "SETUPBAK"};
  site_.AddDistribution("dist155", "1.55");
  site_.AddDistribution("dist160", "1.60");
  const auto at150 = TreeState(board_, kOwnFiles);
  ASSERT_EQ(Upgrade("dist155", {"--keep-backups", "2"}).exit_status, 0);
  const auto at155 = TreeState(board_, kOwnFiles);
  ASSERT_EQ(Upgrade("dist160", {"--keep-backups", "2"}).exit_status, 0);
  const auto at160 = TreeState(board_, kOwnFiles);
  // The upgrades make backups 1 (from 1.50), 2 (from 1.55) and 3 (from 1.60). With 2 to keep, the
  // third run removes number 1, and the numbers of the others stay as they were.
  ASSERT_EQ(Upgrade("dist161", {"--keep-backups", "2"}).exit_status, 0);
  std::vector<std::string> kept;
  for (const auto& entry : fs::directory_iterator(board_ + testing_support::OnHost("/SETUPBAK"))) kept.push_back(entry.path().filename().string());
  // A directory iterator gives entries in no fixed order, so they are sorted before the
  // comparison.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"2", "3"}));

  // The newest backup goes first: number 3 gives 1.60 back, number 2 gives 1.55, and then there is
  // nothing left that leads to 1.50.
  ASSERT_EQ(Rollback().exit_status, 0);
  EXPECT_EQ(TreeState(board_, kOwnFiles), at160);
  ASSERT_EQ(Rollback().exit_status, 0);
  EXPECT_EQ(TreeState(board_, kOwnFiles), at155);
  EXPECT_EQ(Rollback().exit_status, 1) << "the backup of the first upgrade is gone";
  EXPECT_NE(TreeState(board_, kOwnFiles), at150);
}

TEST_F(RollbackTest, HistoryShowsEveryRunAsATable) {
  ASSERT_EQ(Upgrade("dist161").exit_status, 0);
  ASSERT_EQ(Rollback().exit_status, 0);
  const auto history = site_.Run(SETUP_BINARY, {"--history", "--to", "board"});
  EXPECT_EQ(history.exit_status, 0) << history.err;
  const auto lines = Lines(history.out);
  // Seven lines: the heading at 0, the three runs at 1 to 3, a separating line at 4, and the
  // backups' heading and its "none" at 5 and 6. There are none because the rollback used the only
  // one.
  ASSERT_EQ(lines.size(), 7u) << history.out;
  EXPECT_EQ(lines[5], "Backups in " + board_ + testing_support::OnHost("/SETUPBAK") +
                          " (a completed run leaves the newest 3 unless --keep-backups says otherwise):");
  EXPECT_EQ(lines[6], "  none");
  EXPECT_THAT(lines[0], StartsWith("Date and time        Action    From  To    Result     Files  Instr.  Warn.  Distribution"));
  EXPECT_TRUE(testing_support::MatchesPattern(lines[1], ".{19}  new       -     1.50  completed +[0-9]+ +0 +0  " + testing_support::Literal(site_.Sub("dist"))));
  EXPECT_TRUE(testing_support::MatchesPattern(lines[2], ".{19}  upgrade   1.50  1.61  completed +[0-9]+ +[1-9][0-9]* +0  " +
                                                       testing_support::Literal(site_.Sub("dist161"))));
  // The rollback swaps the releases of the upgrade it undid, 1.61 to 1.50, and names that
  // upgrade's distribution, though it was given none itself.
  EXPECT_TRUE(testing_support::MatchesPattern(lines[3], ".{19}  rollback  1.61  1.50  completed +[1-9][0-9]* +0 +0  " +
                                                       testing_support::Literal(site_.Sub("dist161"))));

  // A distribution's directory exists but was never installed to, so it has no history: status 1
  // and a message, not an empty table.
  const auto none = site_.Run(SETUP_BINARY, {"--history", "--to", "dist"});
  EXPECT_EQ(none.exit_status, 1);
  EXPECT_EQ(none.err, "There is no history of runs in " + site_.Sub("dist") + ".\n");
}

}  // namespace
