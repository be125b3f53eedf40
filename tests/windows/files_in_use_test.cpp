// A board whose files another program holds open, as a running board program does: the upgrade,
// a new installation over the board, the dry run and the rollback refuse before they touch
// anything, naming each held file; once the holder lets go, the same run completes. The rollbacks
// the dialogs offer ask with the same list, Retry looking again.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_test_support.h"
#include "board/backup_writer.h"
#include "board/destination_lock.h"
#include "run/recorded_run.h"
#include "setup_dialog/rollback_offer.h"
#include "testing/test_support.h"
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

// What a dialog's Retry and Cancel question was asked, and how it answered: Retry lets the
// holder go first, so the look it asks for finds the files free.
struct RetryAnswer {
  const char* name;
  bool retry;
};

class DialogRollbackTest : public FilesInUseTest, public testing::WithParamInterface<RetryAnswer> {
 protected:
  std::function<bool(std::string_view)> Answer(HeldFiles& holder, const std::string& held) {
    return [this, &holder, held](std::string_view text) {
      questions_.emplace_back(text);
      EXPECT_TRUE(text.starts_with(std::string(kInUse) + "\n" + held)) << text;
      if (GetParam().retry) holder.Release();
      return GetParam().retry;
    };
  }
  std::vector<std::string> questions_;
};

// After Go refused a half-changed board, the setup dialog's rollback asks while the board's
// control file is held; Retry restores it, Cancel leaves the board as it was and shows nothing more.
TEST_P(DialogRollbackTest, TheSetupDialogsOfferAsksWithTheList) {
  const std::string control = InBoard("KELVANE.CTL");
  const auto before = TreeState(board_, {"setup.his", "SETUPBAK", "setup.lck"});
  {
    BackupWriter killed;
    ASSERT_TRUE(killed.Start(board_, BackupKind::kUpgrade, "1.50", site_.Sub("dist161"), "2027-01-02 10:00:00"));
    ASSERT_TRUE(killed.KeepBeforeChange(control));
    testing_support::WriteFile(control + ".new", "new control\r\n");
    std::filesystem::rename(control + ".new", control);
  }
  const auto half_changed = TreeState(board_, {"setup.lck"});
  HeldFiles holder({control}, HolderSharing::kRead);
  std::vector<std::string> shown;
  DestinationLock lock;
  OfferRollback(board_, lock, [](std::string_view) { return true; },
                [&shown](std::string_view text) { shown.emplace_back(text); }, Answer(holder, control));
  EXPECT_EQ(questions_.size(), 1u);
  if (GetParam().retry) {
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].starts_with("Rollback completed")) << shown[0];
    EXPECT_EQ(TreeState(board_, {"setup.his", "SETUPBAK", "setup.lck"}), before);
  } else {
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(TreeState(board_, {"setup.lck"}), half_changed);
  }
  EXPECT_EQ(lock.Acquire(board_), DestinationLock::Result::kHeld);
}

// The rollback the progress dialog offers after a failed upgrade asks the same, the list also
// in its log.
TEST_P(DialogRollbackTest, TheProgressDialogsRollbackAsksWithTheList) {
  const auto before = TreeState(board_, {"setup.his", "setup.lck"});
  ASSERT_EQ(Upgrade().exit_status, 0);
  const auto upgraded = TreeState(board_, {"setup.lck"});
  HeldFiles holder({InBoard("KELVANE.EXE")}, HolderSharing::kRead);
  testing_support::RecordingRunView view;
  RollBackFailedUpgrade(board_, view, Answer(holder, InBoard("KELVANE.EXE")));
  EXPECT_EQ(questions_.size(), 1u);
  EXPECT_TRUE(view.messages.empty());
  ASSERT_FALSE(view.log.empty());
  EXPECT_TRUE(view.log[0].starts_with(kInUse)) << view.log[0];
  if (GetParam().retry) {
    EXPECT_TRUE(view.log.back().starts_with("Rollback completed")) << view.log.back();
    EXPECT_EQ(TreeState(board_, {"setup.his", "setup.lck"}), before);
  } else {
    EXPECT_EQ(view.log.size(), 1u);
    EXPECT_EQ(TreeState(board_, {"setup.lck"}), upgraded);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, DialogRollbackTest,
                         testing::Values(RetryAnswer{"Retry", true}, RetryAnswer{"Cancel", false}),
                         [](const testing::TestParamInfo<RetryAnswer>& info) { return info.param.name; });

}  // namespace
