// The history file: lines written and read back with texts that would break a line or a field,
// lines cut short by a crash passed over, and the table.

#include "board/run_history.h"

#include <gtest/gtest.h>

#include "testing/test_support.h"

namespace {

TEST(RunHistoryTest, EntriesComeBackAsWrittenAndBrokenLinesArePassedOver) {
  testing_support::ScopedTempDir dir;
  const HistoryEntry first{"2026-01-02 03:04:05", "new", "", "1.50", "/media/with\ttab\nand line", "completed", 41, 0, 0};
  const HistoryEntry second{"2026-01-03 03:04:05", "upgrade", "1.50", "1.61", "/media/100%", "failed", 3, 6, 1};
  ASSERT_TRUE(AppendHistory(dir.path(), first));
  testing_support::WriteFile(dir.Sub("setup.his"), *testing_support::ReadFile(dir.Sub("setup.his")) + "not\tan entry\n");
  ASSERT_TRUE(AppendHistory(dir.path(), second));
  testing_support::WriteFile(dir.Sub("setup.his"), *testing_support::ReadFile(dir.Sub("setup.his")) + "2026-01-04\tupg");

  const auto entries = ReadHistory(dir.path());
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 2u);
  const auto same = [](const HistoryEntry& a, const HistoryEntry& b) {
    return a.when == b.when && a.action == b.action && a.from == b.from && a.to == b.to && a.source == b.source &&
           a.result == b.result && a.files == b.files && a.instructions == b.instructions && a.warnings == b.warnings;
  };
  EXPECT_TRUE(same((*entries)[0], first));
  EXPECT_TRUE(same((*entries)[1], second));
  EXPECT_FALSE(ReadHistory(dir.Sub("missing")));
}

TEST(RunHistoryTest, TableAlignsTextLeftAndNumbersRight) {
  const std::vector<HistoryEntry> entries = {
      {"2026-01-02 03:04:05", "new", "", "1.50", "/d", "completed", 141, 0, 0},
      {"2026-01-03 03:04:05", "rollback", "1.61", "1.50", "/dist", "completed", 9, 0, 0}};
  EXPECT_EQ(HistoryTable(entries),
            "Date and time        Action    From  To    Result     Files  Instr.  Warn.  Distribution\n"
            "2026-01-02 03:04:05  new       -     1.50  completed    141       0      0  /d\n"
            "2026-01-03 03:04:05  rollback  1.61  1.50  completed      9       0      0  /dist\n");
}

}  // namespace
