// Windows: the program started as sysops start it, from a folder of C: that is not its root, from
// the installed program's own folder and from another drive, with distributions and boards at a
// drive's root and directly below one, and on a file server's share.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app_test_support.h"
#include "testing/tree_state.h"
#include "support/text_utils.h"

namespace {

#ifdef _WIN32
using app_testing::DemoSite;
using testing_support::MakeDirs;
using testing_support::ReadFile;

// A folder directly under C:\, named for this test alone, removed afterwards.
class FolderUnderC {
 public:
  FolderUnderC(const DemoSite& site, const std::string& suffix)
      : path_("C:\\" + site.root().substr(site.root().find_last_of('\\') + 1) + suffix) {}
  ~FolderUnderC() {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::u8path(path_), ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// One of the empty drives and the empty share that scripts/windows/wine-session.sh gives its
// session, emptied again afterwards. No other test uses them: tests run side by side.
class SessionRoot {
 public:
  explicit SessionRoot(std::string root) : root_(std::move(root)) {
    if (!std::filesystem::is_directory(std::filesystem::u8path(root_)))
      throw std::runtime_error(root_ + " is not there: the tests run in scripts/windows/wine-session.sh");
  }
  ~SessionRoot() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::u8path(root_), ignored))
      std::filesystem::remove_all(entry.path(), ignored);
  }

 private:
  std::string root_;
};

std::string PathLine(const std::string& board) {
  const std::optional<std::string> control_file = ReadFile(AddBackslash(board) + "KELVANE.CTL");
  if (!control_file) return "no KELVANE.CTL in " + board;
  const std::size_t start = control_file->find("\r\nPATH ");
  if (start == std::string::npos) return "no PATH line";
  // The line without its comment.
  const std::string line = control_file->substr(start + 2, control_file->find(" ;", start + 2) - start - 2);
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

std::vector<std::string> Entries(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::u8path(directory))) {
    const std::u8string name = entry.path().filename().u8string();
    names.emplace_back(name.begin(), name.end());
  }
  return names;
}

TEST(WindowsFoldersTest, PathFormsAreReadByTheCurrentFolder) {
  DemoSite site;
  const FolderUnderC under_c(site, "");
  const FolderUnderC second(site, "-2");
  const FolderUnderC third(site, "-3");
  // R: holds the distribution at its root, S: and the share the boards.
  const SessionRoot dist_drive("R:\\");
  const SessionRoot board_drive("S:\\");
  const SessionRoot share("\\\\kelvane\\share\\");
  ASSERT_EQ(testing_support::RunProgram(MAKE_DEMO_DIST_BINARY, {"R:\\"}, site.root(), site.root()).exit_status, 0);
  MakeDirs("S:\\sub");
  const std::string home = site.Sub("home");
  const std::string program_folder = site.Sub("Program Files/Kelvane setup");
  MakeDirs(home);
  MakeDirs(program_folder);
  const std::string installed_program = program_folder + "\\setup.com";
  std::filesystem::copy_file(SETUP_BINARY, std::filesystem::u8path(installed_program));

  const struct Case {
    std::string current;
    std::string from;
    std::string to;
    std::string board;  // where the board is found afterwards
  } cases[] = {
      {home, "R:\\", under_c.path(), under_c.path()},
      {program_folder, "R:\\", second.path() + "\\", second.path()},
      {home, "R:", "C:REL", home + "\\REL"},
      {home, "\\\\?\\R:\\", "\\\\?\\" + under_c.path() + "\\Q", under_c.path() + "\\Q"},
      {"S:\\sub", "R:\\", "S:\\", "S:\\"},
      {"S:\\sub", "R:\\", "\\TOP", "S:\\TOP"},
      {"S:\\sub", "R:.", "..\\UP", "S:\\UP"},
      // No directory was made current on C: in this process: its root.
      {"S:\\sub", "R:\\", "C:" + third.path().substr(3), third.path()},
      {"R:\\", ".", "S:ROOTED", "S:\\ROOTED"},
      // A board on a file server, and at its share's root.
      {home, "R:\\", "\\\\kelvane\\share\\BBS", "\\\\kelvane\\share\\BBS"},
      {"S:\\sub", "R:\\", "//kelvane/share", "\\\\kelvane\\share"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("in " + c.current + ": --from " + c.from + " --to " + c.to);
    const auto result = testing_support::RunProgram(installed_program, {"--unattended", "--from", c.from, "--to", c.to},
                                                    c.current, site.root());
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(PathLine(c.board), "PATH " + c.board);
  }
  // The dry run of a board directly under C:\ says what the run does, and makes nothing.
  const FolderUnderC fourth(site, "-4");
  const auto dry_run = testing_support::RunProgram(
      installed_program, {"--unattended", "--dry-run", "--from", "R:\\", "--to", fourth.path()}, program_folder, site.root());
  EXPECT_EQ(dry_run.exit_status, 0) << dry_run.err;
  EXPECT_NE(dry_run.out.find(fourth.path() + "\\KELVANE.CTL"), std::string::npos) << dry_run.out;
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(fourth.path())));
  // Nothing was made in the folders the runs started in but the board asked for there.
  EXPECT_EQ(Entries(program_folder), std::vector<std::string>{"setup.com"});
  EXPECT_EQ(Entries(home), std::vector<std::string>{"REL"});
  EXPECT_EQ(Entries("S:\\sub"), std::vector<std::string>{});
}

// The backup of an upgrade keeps what it replaces below a board at a drive's root too, so the
// rollback gives back the whole board.
TEST(WindowsFoldersTest, AnUpgradeOfABoardAtARootIsRolledBackWhole) {
  DemoSite site("1.50");
  site.AddDistribution("dist161", "1.61");
  const SessionRoot board_drive("T:\\");
  const std::set<std::string> records = {"setup.his", "setup.lck", "SETUPBAK"};
  const std::string board = "T:\\";
  ASSERT_EQ(site.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", board}).exit_status, 0);
  const auto before = testing_support::TreeState(board, records);
  // Its preview names the files below the root as the run does, with one delimiter.
  const auto preview = site.Run(SETUP_BINARY, {"--unattended", "--upgrade", "--from", "dist161", "--to", board, "--dry-run"});
  EXPECT_EQ(preview.exit_status, 0) << preview.err;
  EXPECT_NE(preview.out.find("\n  replaces  T:\\KELVANE.EXE\n"), std::string::npos) << preview.out;
  EXPECT_EQ(preview.out.find("T:\\\\"), std::string::npos) << preview.out;
  ASSERT_EQ(site.Run(SETUP_BINARY, {"--unattended", "--upgrade", "--from", "dist161", "--to", board}).exit_status, 0);
  ASSERT_NE(testing_support::TreeState(board, records), before);
  const auto rollback = site.Run(SETUP_BINARY, {"--unattended", "--rollback", "--to", board});
  EXPECT_EQ(rollback.exit_status, 0) << rollback.out << rollback.err;
  EXPECT_EQ(testing_support::TreeState(board, records), before);
}

TEST(WindowsFoldersTest, FoldersWindowsCannotHoldAreRefusedAtGo) {
  DemoSite site;
  const FolderUnderC under_c(site, "");
  const std::string home = site.Sub("home");
  MakeDirs(home);
  const struct Case {
    std::string to;
    std::string reason;
  } cases[] = {
      {under_c.path() + ".", "ends in a dot or a space"},
      {under_c.path() + " ", "ends in a dot or a space"},
      {"C:\\CON", "is the name of a device"},
      {under_c.path() + "\\nul.dat", "is the name of a device"},
      {under_c.path() + "\\A:B", "holds a \":\""},
      {"\\\\.\\C:", "Windows names devices and volumes so"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    const auto result = testing_support::RunProgram(SETUP_BINARY, {"--unattended", "--from", site.Sub("dist"), "--to", c.to},
                                                    home, site.root());
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(under_c.path())));
  }  // A drive that is not there holds no distribution; its root has nothing above it.
  const auto no_drive = testing_support::RunProgram(SETUP_BINARY, {"--unattended", "--from", "Q:\\", "--to", under_c.path()},
                                                    home, site.root());
  EXPECT_EQ(no_drive.exit_status, 1);
  EXPECT_NE(no_drive.err.find("Missing from Q:\\: KBASE.ZIP"), std::string::npos) << no_drive.err;
}
#endif

}  // namespace
