// A board whose files another program holds open, as a running board program does: the upgrade,
// a new installation over the board, the dry run and the rollback refuse before they touch
// anything, naming each held file; once the holder lets go, the same run completes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "testing/tree_state.h"
#include "testing/windows/held_files.h"

namespace {

using app_testing::DemoSite;
using app_testing::Lines;
using testing::HasSubstr;
using testing_support::HeldFiles;
using testing_support::HolderSharing;
using testing_support::TreeState;

constexpr char kInUse[] = "The board's files are in use: close these programs and run again.";

class FilesInUseTest : public testing::Test {
 protected:
  FilesInUseTest() : site_("1.50") {
    site_.AddDistribution("dist161", "1.61");
    const auto installed = Run({"--unattended", "--from", "dist", "--to", "board"});
    EXPECT_EQ(installed.exit_status, 0) << installed.err;
    board_ = site_.Sub("board");
  }

  testing_support::ProgramResult Run(const std::vector<std::string>& args) { return site_.Run(SETUP_BINARY, args); }
  testing_support::ProgramResult Upgrade(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--unattended", "--upgrade", "--from", "dist161", "--to", "board"};
    args.insert(args.end(), extra.begin(), extra.end());
    return Run(args);
  }
  std::string InBoard(const std::string& name) const { return board_ + "\\" + name; }

  // The refusal's lines after its first are the held files, each with its holder where Windows
  // names it, in any order.
  static void ExpectRefusalNaming(const testing_support::ProgramResult& result, std::vector<std::string> paths,
                                  const HeldFiles& holder) {
    EXPECT_EQ(result.exit_status, 1) << result.out << result.err;
    const std::vector<std::string> lines = Lines(result.err);
    const auto first = std::find(lines.begin(), lines.end(), kInUse);
    ASSERT_NE(first, lines.end()) << result.err;
    const std::string named = ": file-holder.exe (process " + std::to_string(holder.ProcessId()) + ")";
    std::vector<std::string> listed;
    for (auto line = first + 1; line != lines.end(); ++line)
      listed.push_back(line->ends_with(named) ? line->substr(0, line->size() - named.size()) : *line);
    std::sort(paths.begin(), paths.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, paths) << result.err;
  }

  DemoSite site_;
  std::string board_;
};

struct HeldCase {
  const char* name;
  HolderSharing sharing;
};

class HeldUpgradeTest : public FilesInUseTest, public testing::WithParamInterface<HeldCase> {};

TEST_P(HeldUpgradeTest, IsRefusedUntouchedAndCompletesOnceReleased) {
  HeldFiles holder({InBoard(GetParam().name)}, GetParam().sharing);
  // Taken while held: a file held without sharing reads as unreadable, before and after.
  const auto before = TreeState(board_);
  const auto refused = Upgrade();
  ExpectRefusalNaming(refused, {InBoard(GetParam().name)}, holder);
  EXPECT_EQ(TreeState(board_), before);

  const auto previewed = Upgrade({"--dry-run"});
  ExpectRefusalNaming(previewed, {InBoard(GetParam().name)}, holder);
  EXPECT_THAT(previewed.out, testing::Not(HasSubstr("The run would complete.")));
  EXPECT_EQ(TreeState(board_), before);

  holder.Release();
  const auto upgraded = Upgrade();
  EXPECT_EQ(upgraded.exit_status, 0) << upgraded.err;
}

INSTANTIATE_TEST_SUITE_P(HeldFiles, HeldUpgradeTest,
                         testing::Values(HeldCase{"KELVANE.EXE", HolderSharing::kRead},
                                         HeldCase{"KELVANE.CTL", HolderSharing::kNone},
                                         HeldCase{"kelvane.msg", HolderSharing::kRead}),
                         [](const testing::TestParamInfo<HeldCase>& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name + (info.param.sharing == HolderSharing::kRead ? "_ReadShared" : "_Unshared");
                         });

TEST_F(FilesInUseTest, ANewInstallationOverTheBoardNamesEveryHeldFile) {
  HeldFiles holder({InBoard("KELVANE.EXE"), InBoard("KELVANE.CTL")}, HolderSharing::kNone);
  const auto before = TreeState(board_);
  const auto refused = Run({"--unattended", "--from", "dist161", "--to", "board", "--overwrite-installation"});
  ExpectRefusalNaming(refused, {InBoard("KELVANE.CTL"), InBoard("KELVANE.EXE")}, holder);
  EXPECT_EQ(TreeState(board_), before);
}

class HeldRollbackTest : public FilesInUseTest, public testing::WithParamInterface<HolderSharing> {};

// Held without sharing, the program is also a file the rollback cannot read, so keeps aside before
// it puts the old one back: still named once.
TEST_P(HeldRollbackTest, IsRefusedUntouchedAndCompletesOnceReleased) {
  const auto before_upgrade = TreeState(board_, {"setup.his"});
  ASSERT_EQ(Upgrade().exit_status, 0);
  HeldFiles holder({InBoard("KELVANE.EXE")}, GetParam());
  const auto upgraded = TreeState(board_);  // taken while held, as the upgrade's test does
  for (const bool dry_run : {false, true}) {
    std::vector<std::string> args = {"--unattended", "--rollback", "--to", "board"};
    if (dry_run) args.push_back("--dry-run");
    const auto refused = Run(args);
    ExpectRefusalNaming(refused, {InBoard("KELVANE.EXE")}, holder);
    EXPECT_EQ(TreeState(board_), upgraded) << (dry_run ? "dry run" : "rollback");
  }

  holder.Release();
  const auto rolled_back = Run({"--unattended", "--rollback", "--to", "board"});
  EXPECT_EQ(rolled_back.exit_status, 0) << rolled_back.err;
  EXPECT_EQ(TreeState(board_, {"setup.his"}), before_upgrade);
}

INSTANTIATE_TEST_SUITE_P(HeldFiles, HeldRollbackTest, testing::Values(HolderSharing::kRead, HolderSharing::kNone),
                         [](const testing::TestParamInfo<HolderSharing>& info) {
                           return info.param == HolderSharing::kRead ? "ReadShared" : "Unshared";
                         });

}  // namespace
