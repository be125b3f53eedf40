// What --history says the backups cost: each backup's run, date and the space removing it would
// free, a file with two names in the backups counted once and one the installation still uses
// not at all; and how many backups a completed run leaves.

#include "board/backup_usage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "board_fixture.h"
#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;
using board_testing::Board;

// Builds backups with known contents on a small board and checks the text that BackupListing makes
// of them. One test gives files second names by hard links, within the backups and from the
// installed board, and then reads the sizes back out of the listing. The other asks for the
// listing of a board that has no backup.
TEST(BackupUsageTest, CountsEachFileOnceAndWhatTheInstallationUsesNotAtAll) {
  Board board;
  board.Upgrade();
  // Large enough to outweigh the other files, so the bounds below can tell one count of it from
  // two.
  const std::string big(40000, 'x');
  testing_support::WriteFile(board.Sub("SETUPBAK/1/BIG.DAT"), big);
  fs::create_directories(board.Sub("SETUPBAK/2"));
  testing_support::WriteFile(board.Sub("SETUPBAK/2/manifest.txt"), "Kelvane setup backup\ndate 2026-02-03 04:05:06\nfrom 1.61\n");
  std::error_code linked;
  fs::create_hard_link(board.Sub("SETUPBAK/1/BIG.DAT"), board.Sub("SETUPBAK/2/BIG.DAT"), linked);
  ASSERT_FALSE(linked);
  fs::create_hard_link(board.Sub("NEW.KEL"), board.Sub("SETUPBAK/2/NEW.KEL"), linked);
  ASSERT_FALSE(linked);

  const std::string listing = BackupListing(board.dest(), 3);
  // Cuts one line out of the listing, from the given start up to the line end. It gives an empty
  // string when the start is not found, so the checks on it fail and print the listing.
  const auto line_of = [&](const std::string& start) {
    const std::size_t at = listing.find(start);
    return at == std::string::npos ? std::string() : listing.substr(at, listing.find('\n', at) - at);
  };
  EXPECT_NE(listing.find("Backups in " + board.Sub("SETUPBAK") + " (a completed run leaves the newest 3 unless "
                         "--keep-backups says otherwise):"),
            std::string::npos)
      << listing;
  const std::string first = line_of("  " + board.Sub("SETUPBAK/1") + "  ");
  EXPECT_NE(first.find("2026-01-02 03:04:05  the upgrade from 1.50 to 1.61, the way back to 1.50 (never pruned)  "), std::string::npos) << listing;
  EXPECT_TRUE(first.ends_with(" kB")) << first;
  const std::string second = line_of("  " + board.Sub("SETUPBAK/2") + "  ");
  EXPECT_NE(second.find("  2026-02-03 04:05:06  the upgrade from 1.61, did not end  "), std::string::npos) << listing;
  // The size is what follows the last double space. It is brought to thousands of bytes: "812
  // bytes" gives 0.812, "40.5 kB" gives 40.5, and another unit gives -1, which fails the lower
  // bounds.
  const auto kilobytes = [](const std::string& line) {
    const std::string size = line.substr(line.rfind("  ") + 2);
    return size.ends_with(" kB") ? std::stod(size) : size.ends_with(" bytes") ? std::stod(size) / 1000 : -1.0;
  };
  // BIG.DAT alone is 40 kB; counted under both of its names it would reach 80.
  EXPECT_GE(kilobytes(first), 40.0);
  EXPECT_LT(kilobytes(first), 80.0) << "the two names of BIG.DAT are counted once";
  EXPECT_GE(kilobytes(second), 0.0) << second;
  EXPECT_LT(kilobytes(second), 20.0) << "BIG.DAT counted with the first backup, NEW.KEL is installed: only the manifest";
}

TEST(BackupUsageTest, SaysWhenThereAreNone) {
  Board board;
  EXPECT_EQ(BackupListing(board.dest(), 3), "\nBackups in " + board.Sub("SETUPBAK") +
                                                " (a completed run leaves the newest 3 unless --keep-backups says "
                                                "otherwise):\n  none\n");
}

}  // namespace
