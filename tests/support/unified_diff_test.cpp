// The unified diff: its exact form for a small change, and on random pairs of lists that the
// diff, applied to the old list, gives the new one.

#include "support/unified_diff.h"

#include <gtest/gtest.h>

#include <random>

#include "testing/unified_patch.h"

namespace {

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    // The text must end with a line feed, as a diff does: both the length and the next start rely
    // on one being found.
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

TEST(UnifiedDiffTest, WritesHunksWithThreeLinesOfContextAsDiffDoes) {
  const std::vector<std::string> old_lines = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
  std::vector<std::string> new_lines = old_lines;
  new_lines[1] = "B";
  // Puts "x" between "j" and "k". The context of the first change ends at "e" and that of the
  // second starts at "h", so "f" and "g" separate two hunks.
  new_lines.insert(new_lines.begin() + 10, "x");
  EXPECT_EQ(UnifiedDiff(old_lines, new_lines, "F (installed)", "F (after the upgrade)"),
            "--- F (installed)\n+++ F (after the upgrade)\n"
            "@@ -1,5 +1,5 @@\n a\n-b\n+B\n c\n d\n e\n"
            "@@ -8,5 +8,6 @@\n h\n i\n j\n+x\n k\n l\n");
  EXPECT_EQ(UnifiedDiff(old_lines, old_lines, "a", "b"), "");
  // An empty side is written as "0,0", and a count of 1 is left out: "+1", not "+1,1".
  EXPECT_EQ(UnifiedDiff({}, {"only"}, "a", "b"), "--- a\n+++ b\n@@ -0,0 +1 @@\n+only\n");
  EXPECT_EQ(UnifiedDiff({"only"}, {}, "a", "b"), "--- a\n+++ b\n@@ -1 +0,0 @@\n-only\n");
}

TEST(UnifiedDiffTest, AppliedToTheOldLinesGivesTheNewOnes) {
  // The fixed seed repeats the same 500 rounds on each run, so a failure can be reproduced.
  std::mt19937 random(11);
  for (int round = 0; round < 500; ++round) {
    std::vector<std::string> old_lines, new_lines;
    const int size = static_cast<int>(random() % 30);
    // Only four different letters, so lines repeat often and the diff has several ways to match
    // them.
    for (int i = 0; i < size; ++i) old_lines.push_back(std::string(1, static_cast<char>('a' + random() % 4)));
    for (const std::string& line : old_lines) {
      switch (random() % 6) {
        case 0: break;  // removed
        case 1: new_lines.push_back(line + "!"); break;
        case 2: new_lines.push_back("new"); new_lines.push_back(line); break;
        default: new_lines.push_back(line);
      }
    }
    if (random() % 2) new_lines.push_back("end");
    // The context varies from 0 to 3 lines.
    const std::string diff = UnifiedDiff(old_lines, new_lines, "old", "new", static_cast<int>(random() % 4));
    if (old_lines == new_lines) {
      EXPECT_EQ(diff, "");
      continue;
    }
    EXPECT_EQ(testing_support::ApplyUnifiedDiff(old_lines, LinesOf(diff)), new_lines) << diff;
  }
}

}  // namespace
