// The one check that an entry a backup, a rollback or a pruning touches stays inside the
// destination: names read from records, and the directories on the way, links included.

#include "host/confined_path.h"

#include <gtest/gtest.h>

#include <string>

#include "host/file_system.h"
#include "testing/test_support.h"

namespace {

using testing_support::MakeDirs;
using testing_support::OnHost;
using testing_support::ScopedTempDir;
using testing_support::WriteFile;

// Separators are "/" only, and each component must be a real name: empty ones, "." and ".." are
// refused even where the path would end up below the directory. Colons fall out as drives or
// streams. Device names are refused in any case and with an extension, but only as the whole stem:
// CONFIG.SYS and COM10 pass. The explicit length 12 keeps the zero byte inside the string.
TEST(RecordedNameTest, TakesOnlyNamesBelowADirectory) {
  const struct {
    std::string name;
    bool below;
  } cases[] = {
      {"KELVANE.CTL", true},
      {"MENUS/ENGLISH/MAIN.MNU", true},
      {"a name with spaces.txt", true},
      {"CONFIG.SYS", true},
      {"COM10", true},
      {"", false},
      {"/etc/passwd", false},
      {"C:/KELVANE/X", false},
      {"C:X", false},
      {"X.CTL:stream", false},
      {"..", false},
      {".", false},
      {"../victim.txt", false},
      {"../../x/target.txt", false},
      {"MENUS/../../x", false},
      {"MENUS/./MAIN.MNU", false},
      {"MENUS//MAIN.MNU", false},
      {"MENUS/", false},
      {"..\\x", false},
      {"MENUS\\MAIN.MNU", false},
      {std::string("KEL\0VANE.CTL", 12), false},
      {"NUL", false},
      {"con.txt", false},
      {"MENUS/LPT1.MNU", false},
      {"Aux", false},
  };
  for (const auto& c : cases) EXPECT_EQ(host::IsRecordedName(c.name), c.below) << c.name;
}

// The board and a sibling directory share one temporary parent. The file outside really exists, so
// a refusal comes from where it lies and not from its absence.
class StaysInsideTest : public testing::Test {
 protected:
  StaysInsideTest() {
    MakeDirs(dir_.Sub("board/MENUS/ENGLISH"));
    MakeDirs(dir_.Sub("outside/secret"));
    WriteFile(dir_.Sub("outside/secret/shadow"), "x");
    board_ = dir_.Sub("board");
  }
  // Joins without tidying the path, so that "../" and "./" reach the function as written.
  std::string In(const std::string& relative) const { return board_ + OnHost("/" + relative); }
  bool Link(const std::string& target, const std::string& relative) {
#ifdef _WIN32  // symbolic links take a privilege on Windows, and wine's are half made
    (void)target;
    (void)relative;
    // False makes the calling test skip itself.
    return false;
#else
    return host::MakeSymbolicLink(target, In(relative));
#endif
  }

  ScopedTempDir dir_;
  std::string board_;
};

TEST_F(StaysInsideTest, TakesEntriesBelowTheDirectoryAndThoseStillToBeMade) {
  EXPECT_TRUE(host::StaysInside(board_, In("KELVANE.CTL")));
  EXPECT_TRUE(host::StaysInside(board_, In("MENUS/ENGLISH/MAIN.MNU")));
  EXPECT_TRUE(host::StaysInside(board_, In("MENUS/ENGLISH")));
  // Nothing from SETUPBAK down exists yet; a missing tail is no reason to refuse.
  EXPECT_TRUE(host::StaysInside(board_, In("SETUPBAK/KEPT/2026-12-16_09-37-40/MENUS/MAIN.MNU")));
  // The root and the entry may be spelt differently as long as they resolve to the same directory.
  EXPECT_TRUE(host::StaysInside(host::RealPath(board_), In("MENUS/MAIN.MNU")));
}

TEST_F(StaysInsideTest, RefusesWhatLiesElsewhere) {
  // The directory is not an entry of itself.
  EXPECT_FALSE(host::StaysInside(board_, board_));
  EXPECT_FALSE(host::StaysInside(board_, dir_.Sub("outside/secret/shadow")));
  // "board2" begins with the letters of "board", so a plain comparison of prefixes would take it.
  EXPECT_FALSE(host::StaysInside(board_, dir_.Sub("board2/x")));
  EXPECT_FALSE(host::StaysInside(board_, In("../outside/secret/shadow")));
  EXPECT_FALSE(host::StaysInside(board_, In("MENUS/../../outside/secret/shadow")));
  // Would name a file inside, yet a dot component is refused by itself.
  EXPECT_FALSE(host::StaysInside(board_, In("./KELVANE.CTL")));
  // A root that does not exist has nothing inside.
  EXPECT_FALSE(host::StaysInside(dir_.Sub("missing"), dir_.Sub("missing/x")));
}

TEST_F(StaysInsideTest, RefusesAWayThroughASymbolicLink) {
  if (!Link(dir_.Sub("outside"), "vdir")) GTEST_SKIP() << "this host makes no symbolic link without a privilege";
  // This link leads to a directory of the same board; the way through it is refused all the same.
  ASSERT_TRUE(Link(In("MENUS"), "inner"));
  WriteFile(In("KELVANE.CTL"), "x");
  EXPECT_FALSE(host::StaysInside(board_, In("vdir/secret/shadow")));
  EXPECT_FALSE(host::StaysInside(board_, In("vdir/secret")));
  // The parts below the link don't exist yet, so the check must look at the link and not only at
  // the last parent.
  EXPECT_FALSE(host::StaysInside(board_, In("vdir/new/deeper/file")));
  EXPECT_FALSE(host::StaysInside(board_, In("inner/ENGLISH/MAIN.MNU")));
  // The link itself is an entry of the board, renamed or removed as the link it is.
  EXPECT_TRUE(host::StaysInside(board_, In("vdir")));
}

TEST_F(StaysInsideTest, TakesTheRootSpeltThroughALink) {
  const std::string link = dir_.Sub("board-link");
  // The link is made beside the board, at the path held in link.
  if (!Link(board_, "../board-link")) GTEST_SKIP() << "this host makes no symbolic link without a privilege";
  EXPECT_TRUE(host::StaysInside(link, link + OnHost("/MENUS/MAIN.MNU")));
  // Links count only below the root: the root itself may be a link, and the entry may use its real
  // path.
  EXPECT_TRUE(host::StaysInside(link, host::RealPath(board_) + OnHost("/MENUS/MAIN.MNU")));
  EXPECT_FALSE(host::StaysInside(link, dir_.Sub("outside/secret/shadow")));
}

TEST_F(StaysInsideTest, RefusesAFileInTheWayOfADirectory) {
  WriteFile(In("PLAIN"), "x");
  // PLAIN exists as a plain file, so nothing can ever be made below it.
  EXPECT_FALSE(host::StaysInside(board_, In("PLAIN/x")));
}

}  // namespace
