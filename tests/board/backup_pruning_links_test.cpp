// Pruning removes what lies in the board's own backups and nothing a link leads to: a backup
// directory, an entry in one, or the backups' directory itself that a hostile hand made a
// symbolic link to elsewhere.

#include "board/backup_pruning.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "board_fixture.h"
#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;
using board_testing::Board;
using testing_support::ListTree;
using testing_support::MakeDirs;
using testing_support::OnHost;
using testing_support::ScopedTempDir;
using testing_support::WriteFile;

#ifndef _WIN32  // symbolic links take a privilege on Windows, and wine's are half made
TEST(BackupPruningLinksTest, RemovesNothingThatALinkLeadsTo) {
  const struct {
    std::string name;
    std::string link;  // below the board, to the directory elsewhere
    bool stays;        // false: the link itself lies in a backup that is removed, and goes with it
  } cases[] = {
      {"a backup directory", "SETUPBAK/2", true},
      {"a directory in a backup", "SETUPBAK/1/MENUS", false},
      {"the backups' directory", "SETUPBAK", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir elsewhere;
    WriteFile(elsewhere.Sub("manifest.txt"), "Kelvane setup backup\n");
    MakeDirs(elsewhere.Sub("1/UTIL"));
    WriteFile(elsewhere.Sub("1/UTIL/TOOL.EXE"), "not the board's");
    WriteFile(elsewhere.Sub("secret"), "x");
    const auto before = ListTree(elsewhere.path());
    Board board;
    if (c.link != "SETUPBAK") board.Upgrade();
    fs::remove_all(board.Sub(c.link));
    fs::create_directory_symlink(elsewhere.path(), board.Sub(c.link));

    // Superseded, the upgrade's backup is no way back that pruning keeps.
    SupersedeBackups(board.dest());
    RemoveOlderBackups(board.dest(), 0);
    RemoveUnstartedBackups(board.dest());
    EXPECT_EQ(ListTree(elsewhere.path()), before);
    EXPECT_EQ(fs::is_symlink(board.Sub(c.link)), c.stays);
  }
}
#endif

}  // namespace
