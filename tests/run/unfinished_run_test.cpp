// A board whose newest backup holds a rollback that did not finish, or a run that never ended,
// takes no run but the rollback; one whose runs all ended takes any.

#include "run/unfinished_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "board/backup_pruning.h"
#include "run/rollback.h"
#include "board/board_fixture.h"
#include "testing/test_support.h"

namespace {

using board_testing::Board;

// A manifest that cannot be read gives "", so the case that appends to it would then write a
// manifest of its own line alone.
std::string Manifest(const Board& board) { return testing_support::ReadFile(board.Sub("SETUPBAK/1/manifest.txt")).value_or(""); }

TEST(UnfinishedRunTest, OnlyABoardLeftHalfChangedIsRefused) {
  const std::string command = "setup --unattended --rollback --to ";
  struct Case {
    const char* what;
    std::function<void(Board&)> make;
    std::optional<std::string> refusal;  // its start; nullopt: not refused
  } cases[] = {
      {"no backup", [](Board&) {}, std::nullopt},
      {"a completed upgrade", [](Board& b) { b.Upgrade(); }, std::nullopt},
      {"an upgrade that never ended", [](Board& b) { b.Upgrade(/*complete=*/false); },
       "The last run on BOARD, the upgrade from 1.50 started 2026-01-02 03:04:05, did not end: the installation is "
       "partly changed.\nRun " + command + "BOARD to restore it as it was before that run."},
      {"a rollback that did not finish",
       [](Board& b) {
         // The upgrade ended, and by itself it is not refused, as the second case shows; the
         // "rollback" line added to its manifest is what gets the board refused.
         b.Upgrade();
         testing_support::WriteFile(b.Sub("SETUPBAK/1/manifest.txt"), Manifest(b) + "rollback 2026-01-03_00-00-00\n");
       },
       "A rollback of BOARD did not finish: the installation is partly restored.\nRun " + command + "BOARD to complete it."},
      {"a backup a later run superseded",
       [](Board& b) {
         // The same unended upgrade is refused two cases above; superseding its backup is the only
         // difference, and that lifts the refusal.
         b.Upgrade(/*complete=*/false);
         SupersedeBackups(b.dest());
       },
       std::nullopt},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board board;
    c.make(board);
    std::string refusal;
    const bool may_run = CheckUnfinishedRun(board.dest(), refusal);
    if (c.refusal) {
      std::string expected = *c.refusal;
      // "BOARD" stands for the board's directory, which is known only once the case has its Board;
      // 5 is the length of the word. Each search starts from the beginning again, so the loop ends
      // only if that path does not itself contain "BOARD".
      for (std::size_t at; (at = expected.find("BOARD")) != std::string::npos;) expected.replace(at, 5, board.dest());
      EXPECT_FALSE(may_run);
      EXPECT_EQ(refusal, expected);
    } else {
      EXPECT_TRUE(may_run);
      EXPECT_EQ(refusal, "");
    }
  }
}

// A completed upgrade can be rolled back until its backup is superseded. After that the result is
// kNothing, not kFailed, and the reason stands in refusal, naming the backup and both releases.
TEST(UnfinishedRunTest, ABackupSupersededByARunWithoutOneIsNotRolledBack) {
  Board board;
  board.Upgrade();
  SupersedeBackups(board.dest());
  const RollbackResult result = RollBackLastRun(board.dest(), {});
  EXPECT_EQ(result.outcome, RollbackOutcome::kNothing);
  EXPECT_EQ(result.refusal, "The last backup, " + board.Sub("SETUPBAK/1") +
                                ", was made by the upgrade from 1.50 to 1.61, but the installation has changed since "
                                "without a backup; nothing was restored.");
}

}  // namespace
