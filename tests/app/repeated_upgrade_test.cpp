// The same upgrade run again over the board it made changes nothing: each file that holds the
// release's bytes already stays as it is (its time too), no backup is kept, the log is the one of
// any run with one line added, and the exit status is 0. Pruning never removes the way back to
// the release before, which --history marks, so repeated upgrades never lose it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board_of_150.h"
#include "testing/tree_state.h"

namespace {

namespace fs = std::filesystem;
using app_testing::kOwnRecords;
using app_testing::Lines;
using testing::HasSubstr;
using testing_support::ReadFile;
using testing_support::TreeState;
using testing_support::WriteFile;

// The modification time of every file of the board but its own records.
std::map<std::string, fs::file_time_type> Times(const std::string& board) {
  std::map<std::string, fs::file_time_type> times;
  for (const auto& entry : fs::recursive_directory_iterator(board)) {
    const std::string relative = fs::relative(entry.path(), board).generic_string();
    if (relative.starts_with("SETUPBAK") || relative == "setup.his") continue;
    times[relative] = fs::last_write_time(entry.path());
  }
  return times;
}

std::vector<std::string> Backups(const std::string& board) {
  std::vector<std::string> names;
  const fs::path root = fs::path(board) / "SETUPBAK";
  if (!fs::exists(root)) return names;
  for (const auto& entry : fs::directory_iterator(root))
    if (entry.path().filename() != "KEPT") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

using RepeatedUpgradeTest = app_testing::BoardOf150Test;

TEST_F(RepeatedUpgradeTest, TheSameUpgradeAgainChangesNothingAndKeepsNoBackup) {
  ASSERT_EQ(Upgrade().exit_status, 0);
  const auto upgraded = TreeState(board_, kOwnRecords);
  const auto times = Times(board_);
  const auto backup = TreeState(board_ + testing_support::OnHost("/SETUPBAK"));
  const std::string nothing = "The board already holds release 1.61: nothing was changed.";

  std::vector<std::string> first_log;
  for (int run = 0; run < 4; ++run) {
    SCOPED_TRACE("run " + std::to_string(run + 2));
    const auto again = Upgrade();
    EXPECT_EQ(again.exit_status, 0) << again.err;
    EXPECT_EQ(again.err, "");
    std::vector<std::string> log = Lines(again.out);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), nothing);
    EXPECT_EQ(again.out.find("SETUPBAK"), std::string::npos) << "no backup is named, as none is kept";
    if (run == 0) first_log = log;
    EXPECT_EQ(log, first_log) << "the log does not depend on the run before";
    EXPECT_EQ(TreeState(board_, kOwnRecords), upgraded);
    EXPECT_EQ(Times(board_), times) << "every file stays as it is, its time too";
    EXPECT_EQ(TreeState(board_ + testing_support::OnHost("/SETUPBAK")), backup) << "no backup is kept, none pruned";
  }

  const auto history = nlohmann::json::parse(Setup({"--history", "--json", "--to", "board"}).out);
  ASSERT_EQ(history["runs"].size(), 6u);
  EXPECT_GT(history["runs"][1]["files"], 0);
  for (std::size_t run = 2; run < 6; ++run) EXPECT_EQ(history["runs"][run]["files"], 0) << "run " << run;

  // A file the sysop changed is replaced, and only that one; the log is the same but for the last
  // line and the backup's.
  const std::string tool = board_ + testing_support::OnHost("/UTIL/KPACK.EXE");
  WriteFile(tool, "the sysop's own build");
  const auto replaced = Upgrade();
  EXPECT_EQ(replaced.exit_status, 0) << replaced.err;
  std::vector<std::string> expected = first_log;
  expected.pop_back();
  std::vector<std::string> log = Lines(replaced.out);
  EXPECT_EQ(std::erase(log, "Replaced files are kept in " + board_ + testing_support::OnHost("/SETUPBAK/2")), 1u);
  EXPECT_EQ(log, expected);
  EXPECT_EQ(TreeState(board_, kOwnRecords), upgraded);
  auto changed_times = Times(board_);
  EXPECT_NE(changed_times["UTIL/KPACK.EXE"], times.at("UTIL/KPACK.EXE"));
  changed_times["UTIL/KPACK.EXE"] = times.at("UTIL/KPACK.EXE");
  changed_times["UTIL"] = times.at("UTIL");  // the directory of the replaced file
  EXPECT_EQ(changed_times, times) << "no other file was touched";
  EXPECT_EQ(Backups(board_), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(ReadFile(board_ + testing_support::OnHost("/SETUPBAK/2/manifest.txt")).value_or("").find("replaced KELVANE.EXE"),
            std::string::npos)
      << "the backup keeps what the upgrade replaced, nothing more";
}

TEST_F(RepeatedUpgradeTest, WithoutABackupItLeavesTheBackupsFittingTheBoard) {
  ASSERT_EQ(Upgrade().exit_status, 0);
  const auto again = Upgrade({"--no-backup"});
  EXPECT_EQ(again.exit_status, 0) << again.err;
  EXPECT_EQ(Lines(again.out).back(), "The board already holds release 1.61: nothing was changed.");
  const auto rolled_back = Setup({"--unattended", "--rollback", "--to", "board"});
  EXPECT_EQ(rolled_back.exit_status, 0) << rolled_back.err;
  EXPECT_THAT(*ReadFile(board_ + testing_support::OnHost("/kelvane.msg")), HasSubstr("1.50"));
}

TEST_F(RepeatedUpgradeTest, ItsPreviewShowsTheFilesItLeavesAsTheyAre) {
  ASSERT_EQ(Upgrade().exit_status, 0);
  WriteFile(board_ + testing_support::OnHost("/UTIL/KPACK.EXE"), "the sysop's own build");
  const auto preview = Upgrade({"--dry-run"});
  EXPECT_EQ(preview.exit_status, 0) << preview.err;
  EXPECT_THAT(preview.out, HasSubstr("\n  unchanged " + board_ + testing_support::OnHost("/KELVANE.EXE\n")));
  EXPECT_THAT(preview.out, HasSubstr("\n  unchanged " + board_ + testing_support::OnHost("/DOC/KELVANE.DOC\n")));
  EXPECT_THAT(preview.out, HasSubstr("\n  replaces  " + board_ + testing_support::OnHost("/UTIL/KPACK.EXE\n")));
}

TEST_F(RepeatedUpgradeTest, PruningKeepsTheWayBackToTheReleaseBefore) {
  ASSERT_EQ(Upgrade().exit_status, 0);
  for (int run = 0; run < 3; ++run) {
    WriteFile(board_ + testing_support::OnHost("/UTIL/KPACK.EXE"), "the sysop's build " + std::to_string(run));
    ASSERT_EQ(Upgrade({"--keep-backups", "1"}).exit_status, 0);
  }
  EXPECT_EQ(Backups(board_), (std::vector<std::string>{"1", "4"}));
  const auto history = Setup({"--history", "--to", "board"});
  EXPECT_THAT(history.out, HasSubstr("  the upgrade from 1.50 to 1.61, the way back to 1.50 (never pruned)  "));
  EXPECT_EQ(history.out.find("the upgrade from 1.61 to 1.61, the way back"), std::string::npos) << history.out;

  // Back through the same-release upgrade the pruning left, then to 1.50; the sysop's last build,
  // which the 1.61 upgrade never saw, is kept aside.
  EXPECT_EQ(Setup({"--unattended", "--rollback", "--to", "board"}).exit_status, 0);
  const auto to_150 = Setup({"--unattended", "--rollback", "--to", "board"});
  EXPECT_EQ(to_150.exit_status, 4) << to_150.out << to_150.err;
  EXPECT_THAT(to_150.out, HasSubstr("Rolling back the upgrade from 1.50 to 1.61 of "));
  EXPECT_THAT(*ReadFile(board_ + testing_support::OnHost("/kelvane.msg")), HasSubstr("1.50"));
}

}  // namespace
