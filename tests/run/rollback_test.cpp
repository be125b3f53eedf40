// A rollback never discards what the sysop changed after the run it takes back: a file changed
// since, and whatever lies in a directory the run made that the run did not place, is kept aside
// in "SETUPBAK/KEPT/<date>/", named, while the rest is restored. Its preview says the same and
// touches nothing. A first rollback whose backup lacks kept files changes nothing.

#include "run/rollback.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "board/backup_manifest.h"
#include "board/backup_writer.h"
#include "board/file_checksum.h"
#include "board/board_fixture.h"
#include "testing/test_support.h"
#include "testing/tree_state.h"

namespace {

namespace fs = std::filesystem;
using board_testing::Board;
using testing_support::ReadFile;
using testing_support::TreeState;
using testing_support::WriteFile;

// Where a rollback put what it kept aside: relative name -> contents ("<dir>" for a directory).
std::map<std::string, std::string> KeptAside(const Board& board) {
  std::map<std::string, std::string> kept;
  const std::string root = board.Sub("SETUPBAK/KEPT");
  if (!fs::exists(root)) return kept;
  for (const auto& dated : fs::directory_iterator(root)) {
    for (const std::string& path : testing_support::ListTree(dated.path().string())) {
      if (path.ends_with("/")) continue;
      kept[path] = ReadFile(dated.path().string() + testing_support::OnHost("/" + std::string(path))).value_or("");
    }
  }
  return kept;
}

struct SysopChange {
  const char* what;
  std::function<void(const Board&)> change;
  std::vector<std::string> kept_aside;          // relative names the rollback names
  std::map<std::string, std::string> kept;      // what SETUPBAK/KEPT/<date>/ then holds
  std::vector<std::string> stays;               // the sysop's entries the rollback leaves in place
};

TEST(RollbackTest, KeepsAsideWhatTheSysopChangedAndRestoresTheRest) {
  const SysopChange cases[] = {
      {"nothing", [](const Board&) {}, {}, {}, {}},
      {"a control file edited",
       [](const Board& b) { WriteFile(b.Sub("KELVANE.CTL"), "new control\r\nSYSOP Someone Else\r\n"); },
       {"KELVANE.CTL"},
       {{"KELVANE.CTL", "new control\r\nSYSOP Someone Else\r\n"}},
       {}},
      {"a file the upgrade added, appended to",
       [](const Board& b) { WriteFile(b.Sub("NEW.KEL"), "added\r\nmore\r\n"); },
       {"NEW.KEL"},
       {{"NEW.KEL", "added\r\nmore\r\n"}},
       {}},
      {"a file put where the upgrade made a directory",
       [](const Board& b) { WriteFile(b.Sub("MENUS/GERMAN/OWN.MNU"), "mine"); },
       {"MENUS/GERMAN/OWN.MNU"},
       {{"MENUS/GERMAN/OWN.MNU", "mine"}},
       {}},
      {"a directory made in one the upgrade made",
       [](const Board& b) {
         fs::create_directories(b.Sub("MENUS/GERMAN/OLD"));
         WriteFile(b.Sub("MENUS/GERMAN/OLD/A.MNU"), "a");
       },
       {"MENUS/GERMAN/OLD"},
       {{"MENUS/GERMAN/OLD/A.MNU", "a"}},
       {}},
      {"an empty directory made elsewhere",
       [](const Board& b) { fs::create_directories(b.Sub("MSGS/GENERAL")); },
       {},
       {},
       {"MSGS/", "MSGS/GENERAL/"}},
  };
  for (const SysopChange& c : cases) {
    SCOPED_TRACE(c.what);
    Board board;
    auto before = TreeState(board.dest());
    board.Upgrade();
    c.change(board);
    for (const std::string& path : c.stays) before[path] = TreeState(board.dest()).at(path);
    std::vector<std::string> named;
    for (const std::string& name : c.kept_aside) named.push_back(board.Sub(name));

    const auto upgraded = TreeState(board.dest());
    RollbackResult preview;
    const std::string report = RollbackPreview(board.dest(), preview);
    EXPECT_EQ(TreeState(board.dest()), upgraded) << "the preview touches nothing";
    EXPECT_EQ(preview.kept_aside, named) << report;

    std::vector<std::string> log;
    const RollbackResult result = RollBackLastRun(board.dest(), [&log](std::string_view line) { log.emplace_back(line); });
    EXPECT_EQ(result.outcome, RollbackOutcome::kRestored) << result.failure;
    EXPECT_EQ(result.kept_aside, named);
    EXPECT_EQ(KeptAside(board), c.kept);
    EXPECT_EQ(TreeState(board.dest(), {"SETUPBAK"}), before);
    for (const std::string& path : named) {
      EXPECT_NE(std::find_if(log.begin(), log.end(), [&](const std::string& line) { return line.starts_with("Kept aside " + path + " as "); }),
                log.end()) << path;
    }
    EXPECT_EQ(fs::exists(board.Sub("SETUPBAK")), !named.empty()) << "only what was kept aside stays";
  }
}

TEST(RollbackTest, FirstRollbackOfABackupThatLacksKeptFilesChangesNothing) {
  Board board;
  board.Upgrade();
  fs::remove(board.Sub("SETUPBAK/1/UTIL/TOOL.EXE"));
  const auto upgraded = TreeState(board.dest());
  const RollbackResult result = RollBackLastRun(board.dest(), {});
  EXPECT_EQ(result.outcome, RollbackOutcome::kFailed);
  EXPECT_EQ(result.failure, "The backup " + board.Sub("SETUPBAK/1") + " lacks files it kept: UTIL/TOOL.EXE; nothing was restored.");
  EXPECT_EQ(result.to, "1.61") << "the release that is installed";
  EXPECT_EQ(TreeState(board.dest()), upgraded);
}

TEST(RollbackTest, RestoresTheRecordOfTheLanguages) {
  Board board;
  const auto before = ReadFile(board.Sub("setup.sel"));
  board.Upgrade();
  ASSERT_NE(ReadFile(board.Sub("setup.sel")), before);
  EXPECT_EQ(RollBackLastRun(board.dest(), {}).outcome, RollbackOutcome::kRestored);
  EXPECT_EQ(ReadFile(board.Sub("setup.sel")), before);
}

TEST(RollbackTest, KilledUpgradeIsRolledBackWithoutCountingItsLastFileAsTheSysops) {
  Board board;
  const auto before = TreeState(board.dest());
  board.Upgrade(/*complete=*/false);
  const auto manifest = ReadBackupManifest(board.Sub("SETUPBAK/1"));
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->left.count("kelvane.msg"), 1u) << "the last change was recorded before it was made";
  const RollbackResult result = RollBackLastRun(board.dest(), {});
  EXPECT_EQ(result.outcome, RollbackOutcome::kRestored);
  EXPECT_EQ(result.kept_aside, std::vector<std::string>{});
  EXPECT_EQ(TreeState(board.dest()), before);
}

// A run killed right after it changed a file, before its next change: the bytes it wrote were
// recorded before it wrote them, so a sysop's edit made after the kill is told from them and kept
// aside; the run's own bytes, or the old ones where the kill came before the change, are not.
// A manifest of an earlier version, which records no bytes before a change, still rolls back.
TEST(RollbackTest, RunKilledRightAfterAChangeIsToldFromTheSysopsEditOfIt) {
  struct Case {
    const char* what;
    bool changed;       // the kill came after the change, not between its record and it
    bool edited;        // the sysop appended a line to the file after the kill
    bool earlier_kind;  // the manifest is one an earlier version wrote
    std::vector<std::string> kept_aside;
  };
  const Case cases[] = {
      {"changed, then edited by the sysop", true, true, false, {"KELVANE.CTL"}},
      {"changed, as the run left it", true, false, false, {}},
      {"recorded, not changed yet", false, false, false, {}},
      {"changed, by an earlier version", true, false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board board;
    const auto before = TreeState(board.dest());
    {
      BackupWriter backup;
      ASSERT_TRUE(backup.Start(board.dest(), BackupKind::kUpgrade, "1.50", "/dist", "2026-01-02 03:04:05")) << backup.Error();
      ASSERT_TRUE(backup.KeepBeforeChange(board.Sub("UTIL/TOOL.EXE"), ChecksumOfBytes("new tool")));
      WriteFile(board.Sub("UTIL/TOOL.EXE.new"), "new tool");
      fs::rename(board.Sub("UTIL/TOOL.EXE.new"), board.Sub("UTIL/TOOL.EXE"));
      ASSERT_TRUE(backup.KeepBeforeChange(board.Sub("KELVANE.CTL"), ChecksumOfBytes("new control\r\n")));
      if (c.changed) {
        WriteFile(board.Sub("KELVANE.CTL.new"), "new control\r\n");
        fs::rename(board.Sub("KELVANE.CTL.new"), board.Sub("KELVANE.CTL"));
      }
    }  // killed: the backup never ends
    const std::string edited = ReadFile(board.Sub("KELVANE.CTL")).value_or("") + "; the sysop's line\r\n";
    if (c.edited) WriteFile(board.Sub("KELVANE.CTL"), edited);
    if (c.earlier_kind) {
      std::string manifest;
      std::istringstream lines(ReadFile(board.Sub("SETUPBAK/1/manifest.txt")).value_or(""));
      for (std::string line; std::getline(lines, line);)
        if (!line.starts_with("left ") && line != "checksums before") manifest += line + "\n";
      WriteFile(board.Sub("SETUPBAK/1/manifest.txt"), manifest);
    }
    std::vector<std::string> named;
    for (const std::string& name : c.kept_aside) named.push_back(board.Sub(name));

    const RollbackResult result = RollBackLastRun(board.dest(), {});
    EXPECT_EQ(result.outcome, RollbackOutcome::kRestored) << result.failure;
    EXPECT_EQ(result.kept_aside, named);
    EXPECT_EQ(TreeState(board.dest(), {"SETUPBAK"}), before) << "every file is as it was before the run";
    if (c.edited) EXPECT_EQ(KeptAside(board), (std::map<std::string, std::string>{{"KELVANE.CTL", edited}}));
  }
}

}  // namespace
