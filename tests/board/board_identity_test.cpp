// Each installation's identity: given once and kept in the history, carried by each backup it
// makes, given at its next run to a board of an earlier version together with its backups, and
// a backup of another installation never applied.

#include "board/board_identity.h"

#include <gtest/gtest.h>

#include <string>

#include "board/backup_manifest.h"
#include "run/recorded_run.h"
#include "run/rollback.h"
#include "board/run_history.h"
#include "run/unfinished_run.h"
#include "board_fixture.h"
#include "testing/test_support.h"
#include "testing/tree_state.h"

namespace {

using board_testing::Board;
using testing_support::ReadFile;
using testing_support::WriteFile;

TEST(BoardIdentityTest, IsGivenOnceAndKeptInTheHistoryAsNoEntry) {
  Board board;
  EXPECT_EQ(BoardIdentity(board.dest()), "");
  ASSERT_TRUE(AppendHistory(board.dest(), {"2026-12-16 09:37:40", "new", "", "1.50", "/d", "completed", 3, 0, 0}));
  const std::string identity = GiveBoardIdentity(board.dest());
  EXPECT_EQ(identity.size(), 32u);
  EXPECT_EQ(identity.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(GiveBoardIdentity(board.dest()), identity);
  EXPECT_EQ(BoardIdentity(board.dest()), identity);
  const auto history = ReadHistory(board.dest());
  ASSERT_TRUE(history.has_value());
  EXPECT_EQ(history->size(), 1u);
  EXPECT_NE(NewBoardIdentity(), NewBoardIdentity());
}

TEST(BoardIdentityTest, EachBackupCarriesTheIdentityOfItsBoard) {
  Board board;
  const std::string identity = GiveBoardIdentity(board.dest());
  board.Upgrade();
  const auto manifest = ReadBackupManifest(board.Sub("SETUPBAK/1"));
  ASSERT_TRUE(manifest.has_value());
  EXPECT_EQ(manifest->board, identity);
}

TEST(BoardIdentityTest, ABoardOfAnEarlierVersionGetsItWithItsBackups) {
  Board board;
  board.Upgrade();
  ASSERT_EQ(ReadBackupManifest(board.Sub("SETUPBAK/1"))->board, "");
  const std::string identity = GiveBoardIdentity(board.dest());
  EXPECT_EQ(ReadBackupManifest(board.Sub("SETUPBAK/1"))->board, identity);
  EXPECT_EQ(RollBackLastRun(board.dest(), {}).outcome, RollbackOutcome::kRestored);
}

TEST(BoardIdentityTest, ABackupOfAnotherInstallationIsRefusedWithNothingTouched) {
  Board board;
  board.Upgrade();
  GiveBoardIdentity(board.dest());
  // The history of another installation of the same board's files.
  WriteFile(board.Sub("setup.his"), "identity\t" + NewBoardIdentity() + "\n");
  const std::string control = *ReadFile(board.Sub("KELVANE.CTL"));
  const RollbackResult result = RollBackLastRun(board.dest(), {});
  EXPECT_EQ(result.outcome, RollbackOutcome::kNothing);
  EXPECT_EQ(result.refusal, "The last backup, " + board.Sub("SETUPBAK/1") +
                                ", was made by the upgrade from 1.50 to 1.61 of another installation than the one in " +
                                board.dest() + "; nothing was restored.");
  EXPECT_EQ(ReadFile(board.Sub("KELVANE.CTL")), control);
  EXPECT_EQ(ReadFile(board.Sub("SETUPBAK/1/manifest.txt"))->find("\nrollback "), std::string::npos);
}

// A refused rollback touches nothing, the history included: the identity comes with the first
// change. A board that has none yet is given back only a backup that carries none either.
TEST(BoardIdentityTest, ARefusedRollbackGivesNoIdentity) {
  struct Case {
    const char* what;
    bool backup;         // the board holds a backup of its upgrade
    bool foreign_backup;  // that backup carries another installation's identity
  };
  const Case cases[] = {{"nothing to roll back", false, false}, {"a backup of another installation", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board board;
    if (c.backup) board.Upgrade();
    if (c.foreign_backup) {
      const std::string manifest = board.Sub("SETUPBAK/1/manifest.txt");
      WriteFile(manifest, *ReadFile(manifest) + ManifestLine("board", NewBoardIdentity()));
    }
    const auto before = testing_support::TreeState(board.dest());
    EXPECT_EQ(RollBackAndRecord(board.dest(), {}).outcome, RollbackOutcome::kNothing);
    EXPECT_EQ(testing_support::TreeState(board.dest()), before);
  }
}

TEST(BoardIdentityTest, AnUnfinishedRunOfAnotherInstallationHoldsNoRunBack) {
  Board board;
  GiveBoardIdentity(board.dest());
  board.Upgrade(false);
  std::string refusal;
  ASSERT_FALSE(CheckUnfinishedRun(board.dest(), refusal));
  WriteFile(board.Sub("setup.his"), "identity\t" + NewBoardIdentity() + "\n");
  EXPECT_TRUE(CheckUnfinishedRun(board.dest(), refusal));
}

}  // namespace
