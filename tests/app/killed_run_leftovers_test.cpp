// The next upgrade or rollback removes what a killed run left in the board and beside the
// distribution, by the program's own temporary names and markers, and says so in its log.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app_test_support.h"

namespace {

namespace fs = std::filesystem;
using app_testing::DemoSite;
using testing::HasSubstr;
using testing_support::OnHost;
using testing_support::ReadFile;
using testing_support::WriteFile;

// A process id above every kernel's limit: the run it names is gone.
constexpr char kGoneRun[] = "999999999";

class KilledRunLeftoversTest : public testing::Test {
 protected:
  KilledRunLeftoversTest() : site_("1.50") {
    site_.AddDistribution("dist161", "1.61");
    EXPECT_EQ(site_.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", "board"}).exit_status, 0);
  }

  // What runs killed at different points leave; the paths, to be gone after the next run.
  std::vector<std::string> LeaveLeftovers(const std::string& dist) {
    const std::vector<std::string> files = {site_.Sub("board/kelctl.$$$"), site_.Sub("board/DOC/.copy.x1Y2z3")};
    for (const std::string& file : files) WriteFile(file, "half written");
    const std::string marked = site_.Sub(dist + "/TMP4711");
    fs::create_directories(marked);
    WriteFile(marked + OnHost("/setup.pid"), std::string(kGoneRun) + " 1\n");
    WriteFile(marked + OnHost("/KELVANE.EXE"), "extracted");
    const std::string unmarked = site_.Sub(dist + "/TMP." + kGoneRun + ".1");
    fs::create_directories(unmarked);
    return {files[0], files[1], marked, unmarked};
  }

  DemoSite site_;
};

TEST_F(KilledRunLeftoversTest, TheNextUpgradeRemovesThemAndSaysSo) {
  const auto left = LeaveLeftovers("dist161");
  const auto upgraded =
      site_.Run(SETUP_BINARY, {"--unattended", "--upgrade", "--from", "dist161", "--to", "board", "--log", "run.log"});
  EXPECT_EQ(upgraded.exit_status, 0) << upgraded.err;
  const std::string log = ReadFile(site_.Sub("run.log")).value_or("");
  for (const std::string& path : left) {
    EXPECT_FALSE(fs::exists(path)) << path;
    EXPECT_THAT(log, HasSubstr("Removed " + path + ", left behind by a run that did not end.\n"));
  }
}

TEST_F(KilledRunLeftoversTest, ARollbackRemovesThoseInTheBoardAndSaysSo) {
  ASSERT_EQ(site_.Run(SETUP_BINARY, {"--unattended", "--upgrade", "--from", "dist161", "--to", "board"}).exit_status, 0);
  const auto left = LeaveLeftovers("dist161");
  const auto rolled_back = site_.Run(SETUP_BINARY, {"--unattended", "--rollback", "--to", "board"});
  EXPECT_EQ(rolled_back.exit_status, 0) << rolled_back.err;
  for (const std::string& path : {left[0], left[1]}) {
    EXPECT_FALSE(fs::exists(path)) << path;
    EXPECT_THAT(rolled_back.out, HasSubstr("Removed " + path + ", left behind by a run that did not end.\n"));
  }
  EXPECT_TRUE(fs::exists(left[2])) << "a rollback does not read the distribution";
}

}  // namespace
