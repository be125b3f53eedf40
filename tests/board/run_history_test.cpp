// The history file: lines written and read back with texts that would break a line or a field,
// lines cut short by a crash passed over, and the table.

#include "board/run_history.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "testing/test_support.h"

namespace {

TEST(RunHistoryTest, EntriesComeBackAsWrittenAndBrokenLinesArePassedOver) {
  testing_support::ScopedTempDir dir;
  // The tab and the line feed in this source would split a field and a line if written raw, and
  // the percent sign in the next entry must also come back unchanged.
  const HistoryEntry first{"2026-01-02 03:04:05", "new", "", "1.50", "/media/with\ttab\nand line", "completed", 41, 0, 0};
  const HistoryEntry second{"2026-01-03 03:04:05", "upgrade", "1.50", "1.61", "/media/100%", "failed", 3, 6, 1};
  ASSERT_TRUE(AppendHistory(dir.path(), first));
  // A whole line with too few fields, placed between the two entries: the reader has to go on past
  // it to find the second.
  testing_support::WriteFile(dir.Sub("setup.his"), *testing_support::ReadFile(dir.Sub("setup.his")) + "not\tan entry\n");
  ASSERT_TRUE(AppendHistory(dir.path(), second));
  // The last line stops inside its second field and has no line end, as when a run dies while
  // writing it.
  testing_support::WriteFile(dir.Sub("setup.his"), *testing_support::ReadFile(dir.Sub("setup.his")) + "2026-01-04\tupg");

  const auto entries = ReadHistory(dir.path());
  ASSERT_TRUE(entries);
  // Of the four lines in the file only the two appended ones count, in the order they were
  // written.
  ASSERT_EQ(entries->size(), 2u);
  const auto same = [](const HistoryEntry& a, const HistoryEntry& b) {
    return a.when == b.when && a.action == b.action && a.from == b.from && a.to == b.to && a.source == b.source &&
           a.result == b.result && a.files == b.files && a.instructions == b.instructions && a.warnings == b.warnings;
  };
  EXPECT_TRUE(same((*entries)[0], first));
  EXPECT_TRUE(same((*entries)[1], second));
  // A directory without a history gives no value, which differs from an empty list.
  EXPECT_FALSE(ReadHistory(dir.Sub("missing")));
}

// A run killed before its end is listed at once, at its start; once a later run records it as
// interrupted, that line is its end.
TEST(RunHistoryTest, ARunWhoseStartHasNoEndIsListedAtItsStartAsNotEnded) {
  struct Case {
    const char* name;
    std::vector<HistoryEntry> lines;
    // For a run with both lines, when comes from its end and started from its start: 03:01:00 and
    // 03:00:00 for the new installation below.
    std::vector<std::array<std::string, 4>> listed;  // when, action, result, started
  };
  const HistoryEntry start_new{"2026-01-02 03:00:00", "new", "", "", "/d", "started", 0, 0, 0};
  const HistoryEntry end_new{"2026-01-02 03:01:00", "new", "", "1.50", "/d", "completed", 41, 0, 0};
  const HistoryEntry start_upgrade{"2026-01-03 04:00:00", "upgrade", "1.50", "", "/e", "started", 0, 0, 0};
  // Copied from the start, time included, so the interrupted run is listed with 04:00:00 both as
  // when and as started.
  HistoryEntry interrupted = start_upgrade;
  interrupted.result = "interrupted";
  const HistoryEntry start_rollback{"2026-01-04 05:00:00", "rollback", "1.50", "", "/e", "started", 0, 0, 0};
  const HistoryEntry end_rollback{"2026-01-04 05:02:00", "rollback", "1.50", "1.50", "/e", "completed", 3, 0, 0};
  // In the last case the upgrade's start is followed by another start. The end at 05:02:00 belongs
  // to the rollback, so the upgrade stays "not ended" and does not take that end as its own.
  const std::vector<Case> cases = {
      {"killed last", {start_new, end_new, start_upgrade},
       {{"2026-01-02 03:01:00", "new", "completed", "2026-01-02 03:00:00"},
        {"2026-01-03 04:00:00", "upgrade", "not ended", "2026-01-03 04:00:00"}}},
      {"recorded by the next run", {start_upgrade, interrupted, start_rollback, end_rollback},
       {{"2026-01-03 04:00:00", "upgrade", "interrupted", "2026-01-03 04:00:00"},
        {"2026-01-04 05:02:00", "rollback", "completed", "2026-01-04 05:00:00"}}},
      {"followed by a start", {start_upgrade, start_rollback, end_rollback},
       {{"2026-01-03 04:00:00", "upgrade", "not ended", "2026-01-03 04:00:00"},
        {"2026-01-04 05:02:00", "rollback", "completed", "2026-01-04 05:00:00"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::ScopedTempDir dir;
    // The order of the lines matters, since a start comes before the line that ends its run.
    for (const HistoryEntry& line : c.lines) ASSERT_TRUE(AppendHistory(dir.path(), line));
    const auto entries = ReadHistory(dir.path());
    ASSERT_TRUE(entries);
    std::vector<std::array<std::string, 4>> listed;
    for (const HistoryEntry& e : *entries) listed.push_back({e.when, e.action, e.result, e.started});
    EXPECT_EQ(listed, c.listed);
  }
}

// A column is as wide as its widest cell or heading, with two spaces between columns: "rollback"
// makes Action eight wide, while the heading Files keeps five for 141. An empty version shows as
// "-", and the last column gets no padding.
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
