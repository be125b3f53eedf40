// Two runs started together against one board: one of them works on it and the other is
// refused before it touches anything, or they run one after the other; either way every control
// file ends as the old one or the complete new one.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app_test_support.h"
#include "testing/tree_snapshot.h"

namespace {

using app_testing::DemoSite;
using testing_support::ProgramResult;

std::map<std::string, std::string> ControlFiles(const std::string& board) {
  std::map<std::string, std::string> files;
  for (const auto& [path, contents] : testing_support::Snapshot(board))
    if (path.ends_with(".CTL")) files[path] = contents;
  return files;
}

TEST(ConcurrentRunsTest, TwoUpgradesOfOneBoardNeverMixTheirWork) {
  DemoSite site;  // "dist" holds release 1.61
  site.AddDistribution("dist150", "1.50");
  const auto installed =
      site.Run(SETUP_BINARY, {"--unattended", "--from", "dist150", "--to", "installed", "--user-langs", "en"});
  ASSERT_EQ(installed.exit_status, 0) << installed.err;
  std::filesystem::copy(site.Sub("installed"), site.Sub("alone"), std::filesystem::copy_options::recursive);
  const std::vector<std::string> upgrade = {"--unattended", "--upgrade", "--from", "dist", "--to"};
  auto upgrade_of = [&](const std::string& board) {
    std::vector<std::string> args = upgrade;
    args.push_back(site.Sub(board));
    return args;
  };
  const auto alone = site.Run(SETUP_BINARY, upgrade_of("alone"));
  ASSERT_EQ(alone.exit_status, 0) << alone.err;
  const auto upgraded = ControlFiles(site.Sub("alone"));
  ASSERT_NE(upgraded, ControlFiles(site.Sub("installed")));

  const std::string refusal = "Another installation program is working on " + site.Sub("board") + ".";
  for (int attempt = 0; attempt < 12; ++attempt) {
    SCOPED_TRACE(attempt);
    std::filesystem::remove_all(site.Sub("board"));
    std::filesystem::copy(site.Sub("installed"), site.Sub("board"), std::filesystem::copy_options::recursive);
    ProgramResult first, second;
    // setup and setup-reg share the lock; each run is a program of its own.
    std::thread other([&] { second = site.Run(SETUP_REG_BINARY, upgrade_of("board")); });
    first = site.Run(SETUP_BINARY, upgrade_of("board"));
    other.join();

    for (const ProgramResult* run : {&first, &second}) {
      if (run->exit_status == 1) {
        // The refusal is in the run log (stdout) as well as on stderr.
        EXPECT_EQ(run->out, refusal + "\nTry again when it has finished.\n");
        EXPECT_EQ(run->err, refusal + "\nTry again when it has finished.\n");
      } else {
        EXPECT_EQ(run->exit_status, 0) << run->err;
      }
    }
    EXPECT_TRUE(first.exit_status == 0 || second.exit_status == 0);
    EXPECT_EQ(ControlFiles(site.Sub("board")), upgraded);
    EXPECT_FALSE(std::filesystem::exists(site.Sub("board/setup.lck")));
  }
}

}  // namespace
