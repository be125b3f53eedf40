// A board's files as a hostile but realistic sysop leaves them: every file the program reads there
// is outside input, and no sequence of runs loses the way back. The update script edits control
// files only; a new installation keeps whatever it replaces, board or no board.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "demo/demo_distribution.h"
#include "testing/tree_state.h"
#include "testing/zip_fixture.h"

namespace {

namespace fs = std::filesystem;
using app_testing::DemoSite;
using app_testing::Lines;
using testing::HasSubstr;
using testing_support::OnHost;
using testing_support::ReadFile;
using testing_support::TreeState;
using testing_support::WriteFile;

const std::set<std::string> kOwnRecords = {"setup.his", "SETUPBAK"};

class UntrustedBoardTest : public testing::Test {
 protected:
  testing_support::ProgramResult Setup(const std::vector<std::string>& args) { return site_.Run(SETUP_BINARY, args); }
  std::string Board(const std::string& relative = "") const { return site_.Sub("board") + OnHost(relative); }

  DemoSite site_{"1.50"};
};

// The update script of a 1.61 distribution whose instructions for 1.50 are Lines.
void WriteScript(DemoSite& site, const std::string& distribution, const std::string& lines) {
  std::vector<DemoArchive> archives = DemoDistribution("1.61");
  for (ZipMember& member : archives.front().members)
    if (member.name == "kelvane.upd") member.contents = "V 1.50\r\n" + lines + "V 1.61\r\n";
  testing_support::WriteArchive(site.Sub(distribution + "/KBASE.ZIP"), archives.front().members);
}

TEST_F(UntrustedBoardTest, TheUpdateScriptLeavesTheUserBaseAndTheHistoryAsTheyWere) {
  ASSERT_EQ(Setup({"--unattended", "--from", "dist", "--to", "board"}).exit_status, 0);
  const std::string user_base = std::string("KUSERS\0\x01", 8) + std::string(5000, '\x7f');
  WriteFile(Board("/USERS.DAT"), user_base);
  const std::string history = *ReadFile(Board("/setup.his"));
  site_.AddDistribution("dist161", "1.61");
  WriteScript(site_, "dist161", "! users.dat X Y\r\n+ setup.his System EVIL\r\nEVIL 1\r\n");

  const auto upgraded = Setup({"--unattended", "--upgrade", "--from", "dist161", "--to", "board"});
  EXPECT_EQ(upgraded.exit_status, 4) << upgraded.err;
  EXPECT_THAT(upgraded.err, HasSubstr("\"users.dat\" is not DOS text (it holds a NUL byte); the instruction is not applied"));
  EXPECT_THAT(upgraded.err, HasSubstr("\"setup.his\" is a file of the setup program's own; the instruction is not applied"));
  EXPECT_EQ(ReadFile(Board("/USERS.DAT")), user_base);
  EXPECT_TRUE(ReadFile(Board("/setup.his"))->starts_with(history));
  const auto listed = Setup({"--history", "--to", "board"});
  EXPECT_THAT(listed.out, HasSubstr("  new  "));
  EXPECT_THAT(listed.out, HasSubstr("  upgrade  "));
}

TEST_F(UntrustedBoardTest, ANewInstallationKeepsTheFilesItReplacesInAFolderWithoutABoard) {
  fs::create_directories(Board());
  WriteFile(Board("/AREAS.CTL"), "my own areas\r\n");
  fs::create_directories(Board("/MENUS/ENGLISH"));
  WriteFile(Board("/MENUS/ENGLISH/MAIN.MNU"), "my own menu\r\n");
  const auto before = TreeState(Board());

  const auto installed = Setup({"--unattended", "--from", "dist", "--to", "board"});
  ASSERT_EQ(installed.exit_status, 0) << installed.err;
  ASSERT_NE(ReadFile(Board("/AREAS.CTL")), "my own areas\r\n");
  ASSERT_NE(ReadFile(Board("/MENUS/ENGLISH/MAIN.MNU")), "my own menu\r\n");

  const auto rolled_back = Setup({"--unattended", "--rollback", "--to", "board"});
  EXPECT_EQ(rolled_back.exit_status, 0) << rolled_back.err;
  EXPECT_EQ(TreeState(Board(), kOwnRecords), before);
}

}  // namespace
