// The checks of what the destination holds, as the programs make them: a board known by any of
// its own files, the program's own half-made board, and entries in the way of an upgrade, which
// the dry run finds as the run does.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "testing/tree_snapshot.h"
#include "testing/zip_fixture.h"

namespace {

namespace fs = std::filesystem;
using app_testing::DemoSite;
using testing_support::ListTree;
using testing_support::ReadFile;
using testing_support::WriteFile;

// Two of the board's own files are enough to count as an installation, though neither yields a
// release here. A plain run must stop with exit status 1 and leave everything as it was, while the
// same run with --overwrite-installation goes through.
TEST(BoardChecksTest, ABoardWithoutAReadableReleaseNeedsTheOption) {
  DemoSite site;
  testing_support::MakeDirs(site.Sub("board"));
  WriteFile(site.Sub("board/kelvane.msg"), "");
  WriteFile(site.Sub("board/USERS.DAT"), "the board's callers");
  const auto before = ListTree(site.root());

  const auto refused = site.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", "board"});
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_EQ(refused.err, site.Sub("board") +
                             " holds an installation of Kelvane of an unknown release (found: kelvane.msg, USERS.DAT).\n"
                             "A new installation replaces its user base, its settings and its control files.\n"
                             "Add --upgrade to upgrade it, or --overwrite-installation to replace it.\n");
  EXPECT_EQ(ListTree(site.root()), before);
  EXPECT_EQ(ReadFile(site.Sub("board/USERS.DAT")), "the board's callers");

  const auto replaced =
      site.Run(SETUP_BINARY, {"--unattended", "--overwrite-installation", "--from", "dist", "--to", "board"});
  EXPECT_EQ(replaced.exit_status, 0) << replaced.err;
}

// One plain command runs three times on one directory: it fails with 3 on the damaged archive,
// succeeds with 0 over its own half-made board, and is refused with 1 once that board is complete.
// In between, --upgrade is refused because no finished installation is there.
TEST(BoardChecksTest, AFailedNewInstallationMayRunAgainButIsNoBoardToUpgrade) {
  DemoSite site;
  // A damaged member of the documentation archive ends the run half-way.
  const std::string archive = *ReadFile(site.Sub("dist/KDOC.ZIP"));
  std::string damaged = archive;
  const auto first = testing_support::FindFirstMember(damaged);
  // The CRC is changed in the local header and the central directory alike, so the two records
  // still agree and the mismatch is with the member's data.
  testing_support::Patch(damaged, first.local + testing_support::kLocalCrc, 0xDEADBEEF, 4);
  testing_support::Patch(damaged, first.central + testing_support::kCentralCrc, 0xDEADBEEF, 4);
  WriteFile(site.Sub("dist/KDOC.ZIP"), damaged);
  ASSERT_EQ(site.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", "board"}).exit_status, 3);
  // The user base shows that the run got far enough to leave a board behind; without it the
  // refusal below would prove little.
  ASSERT_TRUE(fs::exists(site.Sub("board/USERS.DAT")));
  WriteFile(site.Sub("dist/KDOC.ZIP"), archive);

  const auto upgrade = site.Run(SETUP_BINARY, {"--unattended", "--upgrade", "--from", "dist", "--to", "board"});
  EXPECT_EQ(upgrade.exit_status, 1);
  EXPECT_EQ(upgrade.err, "Destination path is invalid.\n" + site.Sub("board") +
                             " holds a new installation that did not complete, not one to upgrade.\n"
                             "Run the new installation again.\n");

  // Unlike the unknown board of the test above, this one needs no --overwrite-installation.
  const auto again = site.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", "board"});
  EXPECT_EQ(again.exit_status, 0) << again.err;
  const auto after = site.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", "board"});
  EXPECT_EQ(after.exit_status, 1) << "a completed installation is the sysop's board";
}

TEST(BoardChecksTest, WhatIsInTheWayOfAnUpgradeIsRefusedByTheRunAndItsPreview) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links take a privilege on Windows, and wine makes none that std::filesystem can";
#else
  DemoSite site;
  // The constructor has put release 1.61 in "dist", so each case installs 1.50 and upgrades from
  // there.
  site.AddDistribution("dist150", "1.50");
  struct Case {
    std::string name;
    std::string in_the_way;
    bool directory;  // else a symbolic link to the file moved beside the board
    std::string reason;
  };
  const Case cases[] = {
      {"linked control file", "AREAS.CTL", false,
       " is a symbolic link; the update script rewrites this control file, and would put a file in the link's place."},
      {"directory in the way", "UTIL/KPACK.EXE", true, " is a directory; the upgrade replaces this file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case leaves its board and the file it moved; both go, so that each case starts
    // from a fresh 1.50.
    fs::remove_all(site.Sub("board"));
    fs::remove_all(site.Sub("moved"));
    ASSERT_EQ(site.Run(SETUP_BINARY, {"--unattended", "--from", "dist150", "--to", "board"}).exit_status, 0);
    const std::string path = site.Sub("board/" + c.in_the_way);
    // The real file is moved aside, not deleted, which gives the link an existing target.
    fs::rename(path, site.Sub("moved"));
    if (c.directory) {
      testing_support::MakeDirs(path);
    } else {
      fs::create_symlink(site.Sub("moved"), path);
    }
    const auto before = testing_support::Snapshot(site.Sub("board"));
    const auto tree = ListTree(site.root());
    const std::string message = "The upgrade cannot go on: what is in its way must be moved first. Nothing was changed.\n" +
                                path + c.reason + "\n";
    // Both passes use the same board: the real run meets the same obstacle only if the preview
    // before it has changed nothing.
    for (const bool dry_run : {true, false}) {
      SCOPED_TRACE(dry_run ? "dry run" : "run");
      std::vector<std::string> args = {"--unattended", "--upgrade", "--from", "dist", "--to", "board"};
      if (dry_run) args.push_back("--dry-run");
      const auto result = site.Run(SETUP_BINARY, args);
      EXPECT_EQ(result.exit_status, 1);
      EXPECT_EQ(result.err, message);
      EXPECT_EQ(testing_support::Snapshot(site.Sub("board")), before);
      EXPECT_EQ(ListTree(site.root()), tree);
      // In the link case this confirms that no regular file has taken the link's place.
      EXPECT_EQ(fs::is_symlink(path), !c.directory);
    }
  }
#endif
}

}  // namespace
