/*
 * Checks how an archive member's name becomes the name it is placed under: at most 80 DOS
 * characters, with the dots and spaces that a cut leaves at the end dropped, and no name at all
 * when nothing remains. Names that Windows reserves or forbids are refused there and kept as they
 * are on other hosts.
 */
#include "progress/placed_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Code page 866's "Д" and "Ф": one DOS character each.
const std::string kDe = "\x84";
const std::string kEf = "\x94";

std::string Times(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

TEST(PlacedMemberName, TheCutCountsDosCharactersAndLeavesNoDotOrSpaceAtItsEnd) {
  // The limit falls between the sixth and seventh case: 71 + 5 + 4 = 80 characters stay whole,
  // while 72 + 5 + 4 = 81 lose the final T. In the second case the cut at 80 leaves 79 letters and
  // a dot, and the dot goes; in the third both the dot and the space go.
  const struct Case {
    std::string member;
    std::string placed;
  } cases[] = {
      {"KELVANE.EXE", "KELVANE.EXE"},
      {Times("D", 79) + ".EXE", Times("D", 79)},
      {Times("D", 78) + ". X", Times("D", 78)},
      {Times("D", 80) + ".EXE", Times("D", 80)},
      {Times(kDe, 45) + ".TXT", Times(kDe, 45) + ".TXT"},
      {Times("A", 71) + Times(kEf, 5) + ".TXT", Times("A", 71) + Times(kEf, 5) + ".TXT"},
      {Times("A", 72) + Times(kEf, 5) + ".TXT", Times("A", 72) + Times(kEf, 5) + ".TX"},
      {Times(kDe, 90), Times(kDe, 80)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    const auto placed = PlacedMemberName(c.member);
    ASSERT_TRUE(placed.has_value());
    EXPECT_EQ(placed->str(), c.placed);
  }
}

// 81 dots are cut to 80, and all of those then go as trailing dots; 40 spaces and 50 dots end the
// same way.
TEST(PlacedMemberName, NothingIsLeftOfACutOfDotsAndSpaces) {
  EXPECT_FALSE(PlacedMemberName(Times(".", 81)).has_value());
  EXPECT_FALSE(PlacedMemberName(Times(" ", 40) + Times(".", 50)).has_value());
  EXPECT_FALSE(PlacedMemberName("").has_value());
}

#ifdef _WIN32
TEST(PlacedMemberName, NamesWindowsCannotHoldAreNotPlacedOnWindows) {
  for (const std::string name : {"nul.dat", "com1.txt", "CON.TXT", "LPT9.X", "Q?.TXT", "AUX", "README."})
    EXPECT_FALSE(PlacedMemberName(name).has_value()) << name;
}
#else
// Not cut, a name stays as the archive has it.
TEST(PlacedMemberName, EveryUncutNameIsPlacedAsItIsHere) {
  for (const std::string name : {"nul.dat", "CON.TXT", "Q?.TXT", "README."}) EXPECT_EQ(PlacedMemberName(name)->str(), name);
}
#endif

}  // namespace
