#pragma once
// A board the tests of repeated upgrades and rollbacks start from: release 1.50 installed into
// "board", and the distribution of 1.61 beside it in "dist161".

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app_test_support.h"

namespace app_testing {

/// The program's own records in a board: what a comparison of the sysop's files leaves out.
inline const std::set<std::string> kOwnRecords = {"setup.his", "SETUPBAK"};

class BoardOf150Test : public testing::Test {
 protected:
  BoardOf150Test() : site_("1.50"), board_(site_.Sub("board")) {
    site_.AddDistribution("dist161", "1.61");
    const auto installed = Setup({"--unattended", "--from", "dist", "--to", "board"});
    EXPECT_EQ(installed.exit_status, 0) << installed.err;
  }

  ProgramResult Setup(const std::vector<std::string>& args) { return site_.Run(SETUP_BINARY, args); }
  /// The upgrade of the board to 1.61, with Extra options.
  ProgramResult Upgrade(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--unattended", "--upgrade", "--from", "dist161", "--to", "board"};
    args.insert(args.end(), extra.begin(), extra.end());
    return Setup(args);
  }

  DemoSite site_;
  std::string board_;
};

}  // namespace app_testing
