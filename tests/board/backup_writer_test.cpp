// The upgrade's backup and its rollback, on a small destination made by the test: what is kept
// and recorded, when a backup is continued, how many stay, and rollbacks that are refused,
// interrupted and run again.

#include "board/backup_writer.h"
#include "board/way_back.h"
#include "board/backup_pruning.h"
#include "run/rollback.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "progress/interruption.h"
#include "testing/message_file.h"
#include "testing/test_support.h"
#include "testing/tree_state.h"

namespace {

namespace fs = std::filesystem;
using testing_support::MessageFile;
using testing_support::ReadFile;
using testing_support::TreeState;
using testing_support::WriteFile;

// Runs the backup writer, the rollback and the pruning against a small board in a temporary
// directory. SetUp lays out three old files, and Upgrade acts as the installer: it starts a
// backup, has each file kept before changing it, and finishes the backup last. The rollback tests
// then work on the SETUPBAK directory this leaves and compare the tree with the one before. The
// pruning tests need no changed files; they start and finish empty backups with chosen releases.
class UpgradeBackupTest : public testing::Test {
 protected:
  void SetUp() override {
    dest_ = dir_.Sub("board");
    // Creates the board directory as well as UTIL, so it has to come before the files are written.
    testing_support::MakeDirs(dest_ + testing_support::OnHost("/UTIL"));
    WriteFile(dest_ + testing_support::OnHost("/kelvane.msg"), MessageFile("1.50beta1", ""));
    WriteFile(dest_ + testing_support::OnHost("/KELVANE.CTL"), "old control\r\n");
    WriteFile(dest_ + testing_support::OnHost("/UTIL/TOOL.EXE"), "old tool");
    // A mode that a newly written file would not get by itself, so the old tool differs from a
    // plain new file in more than its bytes.
    chmod((dest_ + testing_support::OnHost("/UTIL/TOOL.EXE")).c_str(), 0751);
  }

  // What an upgrade from 1.50 to 1.61 does to the board, each change kept and its bytes recorded first.
  void Upgrade(BackupWriter& backup, bool complete = true) {
    // A fatal assertion leaves only this helper; the calling test goes on with whatever was done
    // so far.
    ASSERT_TRUE(backup.Start(dest_, BackupKind::kUpgrade, "1.50", "/dist", "2026-01-02 03:04:05")) << backup.Error();
    // The path is given in lower case while the file on disk is UTIL/TOOL.EXE. The kept file and
    // its manifest entry are expected under the spelling on disk. The checksum is that of the
    // bytes about to be written, not of the old ones.
    ASSERT_TRUE(backup.KeepBeforeChange(dest_ + testing_support::OnHost("/util/tool.exe"), ChecksumOfBytes("new tool"))) << backup.Error();
    // The new bytes go to a file of their own, which is then renamed over the old name. The backup
    // keeps the old file by a hard link, so writing into it in place would change the kept file
    // too.
    WriteFile(dest_ + testing_support::OnHost("/UTIL/TOOL.EXE.new"), "new tool");
    fs::rename(dest_ + testing_support::OnHost("/UTIL/TOOL.EXE.new"), dest_ + testing_support::OnHost("/UTIL/TOOL.EXE"));
    // There is no such file yet, so it is recorded as added, and a rollback has to remove it
    // instead of restoring it.
    ASSERT_TRUE(backup.KeepBeforeChange(dest_ + testing_support::OnHost("/NEW.KEL"), ChecksumOfBytes("added")));
    WriteFile(dest_ + testing_support::OnHost("/NEW.KEL"), "added");
    // Kept without a checksum and never created here; the manifest test expects it to be missing
    // from the added files.
    ASSERT_TRUE(backup.KeepBeforeChange(dest_ + testing_support::OnHost("/kelctl.$$$")));
    // Leaves the state of a killed run: the tool is replaced and NEW.KEL is there, but the control
    // file and the message file are still old and Finish was not called.
    if (!complete) return;
    ASSERT_TRUE(backup.KeepBeforeChange(dest_ + testing_support::OnHost("/KELVANE.CTL"), ChecksumOfBytes("new control\r\n")));
    WriteFile(dest_ + testing_support::OnHost("/KELVANE.CTL.new"), "new control\r\n");
    fs::rename(dest_ + testing_support::OnHost("/KELVANE.CTL.new"), dest_ + testing_support::OnHost("/KELVANE.CTL"));
    // The message file is changed last because the installed release is read from it; until then
    // the board still counts as 1.50.
    ASSERT_TRUE(backup.KeepBeforeChange(dest_ + testing_support::OnHost("/kelvane.msg"),
                                        ChecksumOfBytes(MessageFile("1.61beta1", ""))));
    WriteFile(dest_ + testing_support::OnHost("/kelvane.msg.new"), MessageFile("1.61beta1", ""));
    fs::rename(dest_ + testing_support::OnHost("/kelvane.msg.new"), dest_ + testing_support::OnHost("/kelvane.msg"));
    backup.Finish(true, "1.61");
  }

  std::vector<std::string> log_;
  // Copies each line, since a string_view may not outlive the call. The callback holds the
  // fixture's address and must not be used after the test.
  std::function<void(std::string_view)> Log() {
    return [this](std::string_view line) { log_.emplace_back(line); };
  }

  testing_support::ScopedTempDir dir_;
  std::string dest_;
};

TEST_F(UpgradeBackupTest, KeepsReplacedFilesByLinkAndRecordsAddedOnesInASyncedManifest) {
  struct stat before;
  // The inode is noted before the upgrade, because afterwards the name belongs to a different
  // file.
  ASSERT_EQ(stat((dest_ + testing_support::OnHost("/UTIL/TOOL.EXE")).c_str(), &before), 0);
  BackupWriter backup;
  Upgrade(backup);
  EXPECT_EQ(backup.Directory(), dest_ + testing_support::OnHost("/SETUPBAK/1"));
  struct stat kept;
  ASSERT_EQ(stat((dest_ + testing_support::OnHost("/SETUPBAK/1/UTIL/TOOL.EXE")).c_str(), &kept), 0);
  EXPECT_EQ(kept.st_ino, before.st_ino) << "kept by a hard link";
  EXPECT_EQ(ReadFile(dest_ + testing_support::OnHost("/SETUPBAK/1/UTIL/TOOL.EXE")), "old tool");
  EXPECT_EQ(ReadFile(dest_ + testing_support::OnHost("/SETUPBAK/1/KELVANE.CTL")), "old control\r\n");

  const auto manifest = ReadBackupManifest(backup.Directory());
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->from, "1.50");
  EXPECT_EQ(manifest->to, "1.61");
  EXPECT_EQ(manifest->source, "/dist");
  EXPECT_EQ(manifest->date, "2026-01-02 03:04:05");
  // The entries stand in the order in which the files were kept, each spelled as on disk.
  EXPECT_EQ(manifest->replaced, (std::vector<std::string>{"UTIL/TOOL.EXE", "KELVANE.CTL", "kelvane.msg"}));
  EXPECT_EQ(manifest->added, std::vector<std::string>{"NEW.KEL"}) << "the program's own files are not recorded";
  EXPECT_TRUE(manifest->completed);
}

TEST_F(UpgradeBackupTest, RollbackRestoresTheTreeAndRemovesTheBackup) {
  const auto before = TreeState(dest_);
  {
    // The run has ended, its manifest closed (Windows removes no directory with a file open).
    BackupWriter backup;
    Upgrade(backup);
  }
  const RollbackResult result = RollBackLastRun(dest_, Log());
  EXPECT_EQ(result.outcome, RollbackOutcome::kRestored);
  EXPECT_EQ(result.from, "1.61");
  EXPECT_EQ(result.to, "1.50");
  // Three replaced files are put back and one added file, NEW.KEL, is removed.
  EXPECT_EQ(result.files, 4);
  EXPECT_EQ(TreeState(dest_), before);
  ASSERT_FALSE(log_.empty());
  EXPECT_EQ(log_[log_.size() - 2], "Restored " + dest_ + testing_support::OnHost("/kelvane.msg")) << "the message file goes back last";

  // The first rollback removed its backup, so a second one finds nothing and must say so without
  // failing.
  const RollbackResult again = RollBackLastRun(dest_, Log());
  EXPECT_EQ(again.outcome, RollbackOutcome::kNothing);
  EXPECT_EQ(again.refusal, "There is no upgrade to roll back in " + dest_ + ".");
}

TEST_F(UpgradeBackupTest, RollbackThatWasInterruptedGoesOnWhenRunAgain) {
  const auto before = TreeState(dest_);
  {
    BackupWriter backup;
    Upgrade(backup);
  }
  // As a rollback killed after its record and its first restore leaves it.
  testing_support::WriteFile(dest_ + testing_support::OnHost("/SETUPBAK/1/manifest.txt"),
                             *ReadFile(dest_ + testing_support::OnHost("/SETUPBAK/1/manifest.txt")) + "rollback\n");
  // Together with the record just appended, this and the next step do part of the rollback by
  // hand: the added file is gone and the control file has moved out of the backup. The rerun must
  // accept both as done and still restore the tool and the message file.
  fs::remove(dest_ + testing_support::OnHost("/NEW.KEL"));
  fs::rename(dest_ + testing_support::OnHost("/SETUPBAK/1/KELVANE.CTL"), dest_ + testing_support::OnHost("/KELVANE.CTL"));
  EXPECT_EQ(RollBackLastRun(dest_, Log()).outcome, RollbackOutcome::kRestored);
  EXPECT_EQ(TreeState(dest_), before);
}

// Ctrl-C during a rollback stops it between two files; run again, it goes on from there.
TEST_F(UpgradeBackupTest, ASignalStopsTheRollbackBetweenTwoFilesAndARerunGoesOn) {
#ifdef _WIN32
  GTEST_SKIP() << "a signal raised inside the process does not reach Windows' console control handler, which notes Ctrl-C there";
#else
  const auto before = TreeState(dest_);
  BackupWriter backup;
  Upgrade(backup);
  // Has to come before the signal is raised; under the default action SIGINT would end the test
  // program.
  WatchInterruptions();
  const RollbackResult stopped = RollBackLastRun(dest_, [this](std::string_view line) {
    log_.emplace_back(line);
    // Raised from within the log callback, so the signal arrives at a known point: right after the
    // first file is dealt with and before the next.
    if (line.starts_with("Removed " + dest_ + testing_support::OnHost("/NEW.KEL"))) std::raise(SIGINT);
  });
  // The noted interruption outlives the first rollback, so it is cleared before the second, which
  // would otherwise stop too. The default actions are put back so that later tests in this process
  // can be interrupted as usual.
  ClearInterruption();
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  signal(SIGHUP, SIG_DFL);
  EXPECT_EQ(stopped.outcome, RollbackOutcome::kFailed);
  EXPECT_EQ(stopped.signal, SIGINT);
  // Only the removal of NEW.KEL counts; the files still to be restored are left to the rerun.
  EXPECT_EQ(stopped.files, 1);
  EXPECT_EQ(log_.back(), "The rollback was interrupted; run it again to go on.");
  EXPECT_EQ(ReadFile(dest_ + testing_support::OnHost("/KELVANE.CTL")), "new control\r\n") << "nothing after the signal";
  EXPECT_EQ(ReadFile(dest_ + testing_support::OnHost("/kelvane.msg")), MessageFile("1.61beta1", ""));

  const RollbackResult again = RollBackLastRun(dest_, Log());
  EXPECT_EQ(again.outcome, RollbackOutcome::kRestored);
  EXPECT_EQ(again.signal, 0);
  EXPECT_EQ(TreeState(dest_), before);
#endif
}

TEST_F(UpgradeBackupTest, KilledUpgradeIsRolledBackAndARerunContinuesItsBackup) {
  const auto before = TreeState(dest_);
  {
    BackupWriter killed;
    // The writer goes out of scope without Finish, so its backup stays marked as not completed.
    Upgrade(killed, /*complete=*/false);
  }
  {
    BackupWriter rerun;
    // The unfinished backup is taken up again instead of a new SETUPBAK/2 being opened.
    ASSERT_TRUE(rerun.Start(dest_, BackupKind::kUpgrade, "1.50", "/dist", "later"));
    EXPECT_EQ(rerun.Directory(), dest_ + testing_support::OnHost("/SETUPBAK/1")) << "the first attempt's backup goes on";
    // The tool on disk is already the new one. Keeping it again would overwrite the only copy of
    // "old tool", and the rollback below could not restore the tree.
    ASSERT_TRUE(rerun.KeepBeforeChange(dest_ + testing_support::OnHost("/UTIL/TOOL.EXE"), ChecksumOfBytes("new tool")));
    EXPECT_EQ(ReadFile(dest_ + testing_support::OnHost("/SETUPBAK/1/UTIL/TOOL.EXE")), "old tool") << "kept once, before the first change";
  }
  EXPECT_EQ(RollBackLastRun(dest_, Log()).outcome, RollbackOutcome::kRestored);
  EXPECT_EQ(TreeState(dest_), before);
}

TEST_F(UpgradeBackupTest, RollbackIsRefusedWhenTheInstalledReleaseIsNotTheBackupsOne) {
  BackupWriter backup;
  Upgrade(backup);
  // This writes in place without harm to the backup: the upgrade renamed a new file to this name,
  // so it no longer shares its bytes with the kept one.
  WriteFile(dest_ + testing_support::OnHost("/kelvane.msg"), MessageFile("1.70beta1", ""));  // upgraded since, without a backup
  // Taken after the message file was changed, since the refused rollback must leave exactly this
  // state.
  const auto before = TreeState(dest_);
  const RollbackResult result = RollBackLastRun(dest_, Log());
  EXPECT_EQ(result.outcome, RollbackOutcome::kNothing);
  EXPECT_NE(result.refusal.find("the installed release is 1.70; nothing was restored"), std::string::npos) << result.refusal;
  EXPECT_EQ(TreeState(dest_), before);
}

// The four runs go from 1.0 to 1.1 and so on up to 1.4, making backups 1 to 4. Keeping two leaves
// 3 and 4. Keeping none still leaves 4, because it leads from 1.4 back to 1.3.
TEST_F(UpgradeBackupTest, OnlyTheNewestBackupsStay) {
  for (int i = 0; i < 4; ++i) {
    BackupWriter backup;
    ASSERT_TRUE(backup.Start(dest_, BackupKind::kUpgrade, "1." + std::to_string(i), "/dist", "now"));
    backup.Finish(true, "1." + std::to_string(i + 1));
  }
  RemoveOlderBackups(dest_, 2);
  EXPECT_EQ(ListBackups(dest_), (std::vector<std::string>{dest_ + testing_support::OnHost("/SETUPBAK/3"), dest_ + testing_support::OnHost("/SETUPBAK/4")}));
  RemoveOlderBackups(dest_, 0);
  EXPECT_EQ(ListBackups(dest_), std::vector<std::string>{dest_ + testing_support::OnHost("/SETUPBAK/4")})
      << "the way back to the release before";
}

// The way back is the newest completed backup whose two releases differ, and it stays in addition
// to the newest ones asked for. With 1.50 to 1.61 followed by three runs from 1.61 to 1.61 and one
// to keep, backup 4 stays as the newest and backup 1 as the way back. A failed run to 1.70 can
// stay as the newest, but it does not take the place of backup 1.
TEST_F(UpgradeBackupTest, NoPruningRemovesTheWayBackToTheReleaseBefore) {
  struct Run {
    std::string from, to;
    bool completed;
  };
  struct Case {
    std::string name;
    std::vector<Run> runs;
    int keep;
    std::vector<int> left;  // the backups' numbers
    int way_back;           // 0: none
  };
  const Case cases[] = {
      {"same-release upgrades after it", {{"1.50", "1.61", true}, {"1.61", "1.61", true}, {"1.61", "1.61", true}, {"1.61", "1.61", true}}, 1, {1, 4}, 1},
      {"it is among the newest", {{"1.50", "1.61", true}, {"1.61", "1.61", true}}, 3, {1, 2}, 1},
      {"a failed upgrade is no way back", {{"1.50", "1.61", true}, {"1.61", "1.61", true}, {"1.61", "1.70", false}}, 1, {1, 3}, 1},
      {"none crosses a release", {{"1.61", "1.61", true}, {"1.61", "1.61", true}}, 0, {}, 0},
      {"the newest crossing", {{"1.40", "1.50", true}, {"1.50", "1.61", true}, {"1.61", "1.61", true}}, 0, {2}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Numbering starts again at 1 for each case, which the expected numbers rely on.
    fs::remove_all(dest_ + testing_support::OnHost("/SETUPBAK"));
    for (const Run& run : c.runs) {
      BackupWriter backup;
      ASSERT_TRUE(backup.Start(dest_, BackupKind::kUpgrade, run.from, "/dist", "now"));
      backup.Finish(run.completed, run.to);
    }
    const std::string root = dest_ + testing_support::OnHost("/SETUPBAK/");
    // Asked before the pruning, so the choice is made among all the backups of the case.
    EXPECT_EQ(WayBackBackup(dest_), c.way_back == 0 ? std::string() : root + std::to_string(c.way_back));
    RemoveOlderBackups(dest_, c.keep);
    std::vector<std::string> left;
    for (const int number : c.left) left.push_back(root + std::to_string(number));
    EXPECT_EQ(ListBackups(dest_), left);
  }
}

TEST_F(UpgradeBackupTest, NamesThatWouldBreakAManifestLineAreKeptAndRestored) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows file names hold no line end";
#else
  // The manifest holds one entry to a line, so a bare line feed would cut this name in two. The
  // name must come back from the manifest unchanged, its percent sign included.
  const std::string odd = "A%B\nC.EXE";
  WriteFile(dest_ + testing_support::OnHost("/" + std::string(odd)), "odd");
  const auto before = TreeState(dest_);
  BackupWriter backup;
  ASSERT_TRUE(backup.Start(dest_, BackupKind::kUpgrade, "1.50", "/dist", "now"));
  ASSERT_TRUE(backup.KeepBeforeChange(dest_ + testing_support::OnHost("/" + std::string(odd)), ChecksumOfBytes("changed")));
  // Written under another name and renamed over the odd one, for the same reason as in Upgrade:
  // the kept file may share its bytes with the old name.
  WriteFile(dest_ + testing_support::OnHost("/changed"), "changed");
  fs::rename(dest_ + testing_support::OnHost("/changed"), dest_ + testing_support::OnHost("/" + std::string(odd)));
  EXPECT_EQ(ReadBackupManifest(backup.Directory())->replaced, std::vector<std::string>{odd});
  EXPECT_EQ(RollBackLastRun(dest_, Log()).outcome, RollbackOutcome::kRestored);
  EXPECT_EQ(TreeState(dest_), before);
#endif
}

}  // namespace
