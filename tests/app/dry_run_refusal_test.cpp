// A preview refuses what its run refuses, with the same message and status: a board on a
// read-only file system, and a board another run holds, for each kind of run.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/mount.h>
#endif

#include <string>
#include <vector>

#include "app_test_support.h"
#include "board/destination_lock.h"
#include "run/go_sequence.h"
#include "testing/small_file_system.h"
#include "testing/tree_state.h"

namespace {

using app_testing::DemoSite;
using testing_support::TreeState;

// Gives setup the same arguments twice, once for real and once with --dry-run, and requires equal
// exit status, equal error text and an unchanged board. Runs lists the command lines and
// WithDryRun derives the preview from each. The board must be complete before the obstacle is put
// in place, so the remount or the lock comes after InstallAndUpgrade. As the real run is refused
// too, the preview after it meets the same board.
struct Case {
  std::string name;
  std::vector<std::string> args;  // the run's; the preview adds --dry-run
};

std::vector<std::string> WithDryRun(std::vector<std::string> args) {
  args.push_back("--dry-run");
  return args;
}

// The board has a backup, so that its rollback has something to take back.
void InstallAndUpgrade(const DemoSite& site, const std::string& board) {
  ASSERT_EQ(site.Run(SETUP_BINARY, {"--unattended", "--from", "dist150", "--to", board}).exit_status, 0);
  ASSERT_EQ(site.Run(SETUP_BINARY, {"--unattended", "--upgrade", "--from", "dist", "--to", board}).exit_status, 0);
}

std::vector<Case> Runs(const std::string& board) {
  return {
      {"upgrade", {"--unattended", "--upgrade", "--from", "dist", "--to", board}},
      {"new installation over it", {"--unattended", "--overwrite-installation", "--from", "dist", "--to", board}},
      {"new installation below it", {"--unattended", "--from", "dist", "--to", board + testing_support::OnHost("/new")}},
      {"rollback", {"--unattended", "--rollback", "--to", board}},
  };
}

TEST(DryRunRefusalTest, AReadOnlyBoardIsRefusedByThePreviewAsByTheRun) {
#ifdef _WIN32
  GTEST_SKIP() << "the read-only file system is a tmpfs remounted read-only, which takes Linux";
#else
  DemoSite site;
  site.AddDistribution("dist150", "1.50");
  testing_support::SmallFileSystem small(site.Sub("small"), 64 * 1024 * 1024);
  // Mounting needs privileges that a test run may lack, which is no failure of setup.
  if (!small.mounted()) GTEST_SKIP() << "cannot mount a tmpfs: " << small.error();
  const std::string board = site.Sub("small/board");
  InstallAndUpgrade(site, board);
  // A remount ignores source and type, hence the null pointers, but it replaces the mount's flags,
  // so nosuid and nodev are given again.
  ASSERT_EQ(mount(nullptr, site.Sub("small").c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr), 0);
  const auto before = TreeState(board);
  for (const Case& c : Runs(board)) {
    SCOPED_TRACE(c.name);
    const auto run = site.Run(SETUP_BINARY, c.args);
    const auto preview = site.Run(SETUP_BINARY, WithDryRun(c.args));
    EXPECT_EQ(run.exit_status, 1) << run.err;
    // Status 1 also stands for other refusals; the text shows that this one comes from the
    // read-only mount.
    EXPECT_NE(run.err.find("Read-only file system"), std::string::npos) << run.err;
    EXPECT_EQ(preview.exit_status, run.exit_status) << preview.out;
    EXPECT_EQ(preview.err, run.err);
  }
  EXPECT_EQ(TreeState(board), before);
#endif
}

TEST(DryRunRefusalTest, ARollbackPreviewTakesTheLockAsTheRollbackDoes) {
  DemoSite site;
  site.AddDistribution("dist150", "1.50");
  const std::string board = site.Sub("board");
  InstallAndUpgrade(site, board);
  DestinationLock held;
  // This process holds the lock while setup runs as another process, just as two runs would meet.
  ASSERT_EQ(held.Acquire(board), DestinationLock::Result::kHeld);
  const auto before = TreeState(board);
  const std::vector<std::string> rollback = {"--unattended", "--rollback", "--to", board};
  const auto run = site.Run(SETUP_BINARY, rollback);
  const auto preview = site.Run(SETUP_BINARY, WithDryRun(rollback));
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, DestinationBusyText(board) + "\n");
  EXPECT_EQ(preview.exit_status, 1) << preview.out;
  EXPECT_EQ(preview.err, run.err);
  EXPECT_EQ(TreeState(board), before);
  held.Release();
  // With the lock released the same preview succeeds, so the lock was the only obstacle and the
  // refused rollback left its backup usable.
  EXPECT_EQ(site.Run(SETUP_BINARY, WithDryRun(rollback)).exit_status, 0);
}

}  // namespace
