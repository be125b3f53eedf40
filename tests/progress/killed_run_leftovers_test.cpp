// What the next run removes of a killed one's: the program's own temporary names in the
// destination, and nothing that only looks like them.

#include "progress/killed_run_leftovers.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/test_support.h"

namespace {

using testing_support::ListTree;
using testing_support::MakeDirs;
using testing_support::OnHost;
using testing_support::ScopedTempDir;
using testing_support::WriteFile;
using Strings = std::vector<std::string>;

TEST(KilledRunLeftoversTest, TheProgramsOwnTemporaryFilesGoAndEachIsLogged) {
  ScopedTempDir board;
  MakeDirs(board.Sub("MENUS/ENGLISH"));
  MakeDirs(board.Sub("SETUPBAK/1/DOC"));
  MakeDirs(board.Sub("DOC/.copy.aB3xY9"));  // a directory, never made by a placement
  // The fixed names lie at the top of the destination. The .copy. names have six letters or digits
  // after the second dot and must go from subdirectories too, even from inside SETUPBAK/1.
  const Strings removed = {"kelctl.$$$", "install.tmp", "kelmsg.$$$", "setup.se$", "MENUS/ENGLISH/.copy.aB3xY9",
                           ".copy.000000", "SETUPBAK/1/DOC/.copy.Zz9Kk1"};
  MakeDirs(board.Sub("SETUPBAK/KEPT/2027-01-02_10-00-00"));
  // Apart from the two ordinary files, each name misses by one thing: kelctl.$$$ is in a
  // subdirectory, "ab" and "toolong" are two and seven characters instead of six, "ab-cd!" is six
  // but not all letters or digits, copy.abcdef lacks the leading dot, and the last one fits but
  // lies under SETUPBAK/KEPT.
  const Strings kept = {"KELVANE.CTL", "MENUS/kelctl.$$$", ".copy.ab", ".copy.toolong", ".copy.ab-cd!", "copy.abcdef",
                        "MENUS/ENGLISH/MAIN.MNU", "SETUPBAK/KEPT/2027-01-02_10-00-00/.copy.aB3xY9"};
  for (const auto& names : {removed, kept})
    for (const std::string& name : names) WriteFile(board.Sub(name), "bytes");
#ifndef _WIN32
  // The link's name fits the pattern, but it is not in removed, so taking it away would give one
  // log line too many.
  std::filesystem::create_symlink(board.Sub("KELVANE.CTL"), board.Sub("DOC/.copy.link01"));
#endif
  const Strings before = ListTree(board.path());

  Strings log;
  RemoveKilledRunFiles(board.path(), [&log](std::string_view line) { log.emplace_back(line); });
  Strings expected_tree;
  for (const std::string& path : before)
    if (std::find(removed.begin(), removed.end(), path) == removed.end()) expected_tree.push_back(path);
  EXPECT_EQ(ListTree(board.path()), expected_tree);
  // Equal counts, with every removed name found below, mean that nothing else was logged; the
  // order of the lines is left open.
  ASSERT_EQ(log.size(), removed.size());
  for (const std::string& name : removed)
    EXPECT_NE(std::find(log.begin(), log.end(), LeftoverRemovedText(board.Sub(name))), log.end()) << name;
  EXPECT_EQ(LeftoverRemovedText(board.Sub("kelctl.$$$")),
            "Removed " + board.path() + OnHost("/kelctl.$$$") + ", left behind by a run that did not end.");
}

}  // namespace
