// A board's files as a hostile but realistic sysop leaves them: every file the program reads there
// is outside input, and no sequence of runs loses the way back. The update script edits control
// files only; a new installation keeps whatever it replaces, board or no board.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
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

// Names that TreeState leaves out of a comparison. The program writes these two itself on its
// runs, so a board that was restored exactly would still differ in them from its earlier state.
const std::set<std::string> kOwnRecords = {"setup.his", "SETUPBAK"};

// Each test starts from a new scratch directory whose "dist" holds release 1.50. The "board"
// directory does not exist until a test installs into it or makes it, and a test that upgrades
// adds the newer release itself as "dist161".
class UntrustedBoardTest : public testing::Test {
 protected:
  // Returns the result unchecked; the tests assert the exit status of the runs they build on.
  testing_support::ProgramResult Setup(const std::vector<std::string>& args) { return site_.Run(SETUP_BINARY, args); }
  // The relative part brings its own leading "/", because it is appended directly to the board's
  // path. Without an argument this is the board's directory itself.
  std::string Board(const std::string& relative = "") const { return site_.Sub("board") + OnHost(relative); }

  DemoSite site_{"1.50"};
};

// The update script of a 1.61 distribution whose instructions for 1.50 are Lines.
void WriteScript(DemoSite& site, const std::string& distribution, const std::string& lines) {
  // Call this after AddDistribution: it writes KBASE.ZIP of that distribution anew, with the other
  // members as the demo makes them. It relies on KBASE.ZIP being the first archive in the list.
  std::vector<DemoArchive> archives = DemoDistribution("1.61");
  // The instructions stand between the two version lines, which makes them the step from 1.50 to
  // 1.61. Lines must end with a line break, or the closing "V 1.61" would be joined to the last
  // instruction.
  for (ZipMember& member : archives.front().members)
    if (member.name == "kelvane.upd") member.contents = "V 1.50\r\n" + lines + "V 1.61\r\n";
  testing_support::WriteArchive(site.Sub(distribution + "/KBASE.ZIP"), archives.front().members);
}

TEST_F(UntrustedBoardTest, TheUpdateScriptLeavesTheUserBaseAndTheHistoryAsTheyWere) {
  ASSERT_EQ(Setup({"--unattended", "--from", "dist", "--to", "board"}).exit_status, 0);
  // The length 8 is given because the text holds a NUL; without it the string would end after
  // "KUSERS". With the filler the file has 5008 bytes.
  const std::string user_base = std::string("KUSERS\0\x01", 8) + std::string(5000, '\x7f');
  WriteFile(Board("/USERS.DAT"), user_base);
  // Read before the upgrade, which adds to this file; later the old text must still be its
  // beginning.
  const std::string history = *ReadFile(Board("/setup.his"));
  site_.AddDistribution("dist161", "1.61");
  // The first instruction would delete Y from section X of the user base, the second would add the
  // line "EVIL 1" to a section of the history.
  WriteScript(site_, "dist161", "! users.dat X Y\r\n+ setup.his System EVIL\r\nEVIL 1\r\n");

  const auto upgraded = Setup({"--unattended", "--upgrade", "--from", "dist161", "--to", "board"});
  // Both instructions are passed over with a warning each, and the upgrade itself still completes.
  EXPECT_EQ(upgraded.exit_status, 4) << upgraded.err;
  EXPECT_THAT(upgraded.err, HasSubstr("\"users.dat\" is not DOS text (it holds a NUL byte); the instruction is not applied"));
  EXPECT_THAT(upgraded.err, HasSubstr("\"setup.his\" is a file of the setup program's own; the instruction is not applied"));
  EXPECT_EQ(ReadFile(Board("/USERS.DAT")), user_base);
  EXPECT_TRUE(ReadFile(Board("/setup.his"))->starts_with(history));
  const auto listed = Setup({"--history", "--to", "board"});
  EXPECT_THAT(listed.out, HasSubstr("  new  "));
  EXPECT_THAT(listed.out, HasSubstr("  upgrade  "));
}

// The folder holds two files under names that the release also uses, but no installation. The
// rollback must bring back their contents and remove what the installation added.
TEST_F(UntrustedBoardTest, ANewInstallationKeepsTheFilesItReplacesInAFolderWithoutABoard) {
  fs::create_directories(Board());
  WriteFile(Board("/AREAS.CTL"), "my own areas\r\n");
  fs::create_directories(Board("/MENUS/ENGLISH"));
  WriteFile(Board("/MENUS/ENGLISH/MAIN.MNU"), "my own menu\r\n");
  // Nothing needs leaving out here, since the program has not yet run in this folder.
  const auto before = TreeState(Board());

  const auto installed = Setup({"--unattended", "--from", "dist", "--to", "board"});
  ASSERT_EQ(installed.exit_status, 0) << installed.err;
  // Proves that both files really were replaced. Without these two checks an installation that
  // skipped them would pass the rollback comparison too.
  ASSERT_NE(ReadFile(Board("/AREAS.CTL")), "my own areas\r\n");
  ASSERT_NE(ReadFile(Board("/MENUS/ENGLISH/MAIN.MNU")), "my own menu\r\n");

  const auto rolled_back = Setup({"--unattended", "--rollback", "--to", "board"});
  EXPECT_EQ(rolled_back.exit_status, 0) << rolled_back.err;
  EXPECT_EQ(TreeState(Board(), kOwnRecords), before);
}

TEST_F(UntrustedBoardTest, AnUpgradeKeepsNothingThroughALinkOutOfTheBoard) {
  ASSERT_EQ(Setup({"--unattended", "--from", "dist", "--to", "board"}).exit_status, 0);
  // The directory "1" has the name that the first backup gets below SETUPBAK, so the link leads to
  // a place that already looks like one.
  fs::create_directories(site_.Sub("elsewhere/1"));
  // Passing an error code makes a failure a value to test, where the other overload would throw. A
  // host that refuses the link skips the test.
  std::error_code error;
  fs::create_directory_symlink(site_.Sub("elsewhere"), Board("/SETUPBAK"), error);
  if (error) GTEST_SKIP() << "this host makes no symbolic link without a privilege";
  site_.AddDistribution("dist161", "1.61");
  const auto before = TreeState(Board(), kOwnRecords);

  const auto upgraded = Setup({"--unattended", "--upgrade", "--from", "dist161", "--to", "board"});
  // The run is aborted with status 3 because the old files cannot be kept, and the comparison
  // below shows that no board file was changed before that.
  EXPECT_EQ(upgraded.exit_status, 3) << upgraded.err;
  EXPECT_THAT(upgraded.err, HasSubstr("Cannot keep the installed files before the upgrade: "));
  EXPECT_THAT(upgraded.err, HasSubstr(" lies outside "));
  EXPECT_EQ(TreeState(Board(), kOwnRecords), before);
  // Demands that "1/" is the one entry there. Its value is taken from the tree itself, so the
  // check is about which entries exist and not about what is recorded for the directory.
  EXPECT_EQ(TreeState(site_.Sub("elsewhere")), (std::map<std::string, std::string>{{"1/", TreeState(site_.Sub("elsewhere"))["1/"]}}));
}

// Board "x" goes from 1.50 to 1.61 and so has a backup, while "board" is installed as 1.61 at
// once. Both are then at the same release, so the version alone cannot tell whose backup it is.
TEST_F(UntrustedBoardTest, ABackupCopiedFromAnotherBoardIsNeverApplied) {
  site_.AddDistribution("dist161", "1.61");
  ASSERT_EQ(Setup({"--unattended", "--from", "dist", "--to", "x"}).exit_status, 0);
  ASSERT_EQ(Setup({"--unattended", "--upgrade", "--from", "dist161", "--to", "x"}).exit_status, 0);
  ASSERT_EQ(Setup({"--unattended", "--from", "dist161", "--to", "board"}).exit_status, 0);
  fs::copy(site_.Sub("x/SETUPBAK"), Board("/SETUPBAK"), fs::copy_options::recursive);
  // Covers the whole scratch directory, both boards and their own records included, so even a new
  // line in the history would be noticed.
  const auto before = TreeState(site_.root());

  // The dry run comes first and must be refused in the same words as the real one. Both are held
  // against the same earlier state.
  for (const std::vector<std::string>& extra : {std::vector<std::string>{"--dry-run"}, std::vector<std::string>{}}) {
    std::vector<std::string> args = {"--unattended", "--rollback", "--to", "board"};
    args.insert(args.end(), extra.begin(), extra.end());
    const auto result = Setup(args);
    EXPECT_EQ(result.exit_status, 1) << result.out << result.err;
    EXPECT_THAT(result.err, HasSubstr("The last backup, " + Board("/SETUPBAK/1") +
                                      ", was made by the upgrade from 1.50 to 1.61 of another installation than the one in "));
    EXPECT_EQ(TreeState(site_.root()), before);
  }
}

// A board of an earlier version: its history and its manifests carry no identity.
TEST_F(UntrustedBoardTest, ABoardOfAnEarlierVersionGetsItsIdentityAndKeepsItsWayBack) {
  site_.AddDistribution("dist161", "1.61");
  ASSERT_EQ(Setup({"--unattended", "--from", "dist", "--to", "board"}).exit_status, 0);
  // The state after the first installation, which the rollback at the end has to reach again.
  const auto installed = TreeState(Board(), kOwnRecords);
  ASSERT_EQ(Setup({"--unattended", "--upgrade", "--from", "dist161", "--to", "board"}).exit_status, 0);
  // Returns the text without the lines that begin with start; blank lines go too, and each kept
  // line ends with a plain "\n". For "a", "board 7", "b" and the start "board " the result is
  // "a\nb\n".
  const auto without = [](const std::string& text, const std::string& start) {
    std::string kept;
    for (const std::string& line : Lines(text))
      if (!line.empty() && !line.starts_with(start)) kept += line + "\n";
    return kept;
  };
  const std::string history = *ReadFile(Board("/setup.his"));
  // Makes sure that there is an identity to take away; otherwise the test would go on with an
  // unchanged board and prove nothing.
  ASSERT_THAT(history, HasSubstr("identity\t"));
  WriteFile(Board("/setup.his"), without(history, "identity\t"));
  // The manifest has to lose its "board" line as well, so that neither side carries an identity to
  // compare.
  WriteFile(Board("/SETUPBAK/1/manifest.txt"), without(*ReadFile(Board("/SETUPBAK/1/manifest.txt")), "board "));
  const auto listed = Setup({"--history", "--to", "board"});
  EXPECT_EQ(listed.exit_status, 0) << listed.err;
  EXPECT_THAT(listed.out, HasSubstr("  upgrade  1.50  1.61  completed"));

  const auto rolled_back = Setup({"--unattended", "--rollback", "--to", "board"});
  EXPECT_EQ(rolled_back.exit_status, 0) << rolled_back.err;
  EXPECT_EQ(TreeState(Board(), kOwnRecords), installed);
  // The history has an identity again after the rollback, although the line was removed above.
  EXPECT_THAT(*ReadFile(Board("/setup.his")), HasSubstr("identity\t"));
}

// After an upgrade: lines that a hostile hand adds to the backup's manifest before its "to" line,
// or links it puts in the board. The rollback refuses before it touches anything, inside the board
// or out, and says where; its dry run says the same.
struct HostileCase {
  std::string name;
  // Goes in just before the manifest's "to" line. Each line needs its own line break; an empty
  // text leaves the manifest as it is.
  std::string lines;  // "@" stands for the scratch directory that holds the board
  // The text that standard error must contain. For kManifest the test completes it with the line's
  // number and content.
  std::string refusal;
  // Makes links or changes in the finished board. Left empty, it is not called.
  std::function<bool(const std::string& root)> prepare = {};  // false: this host cannot make the case
};

// Serves as text and as marker: a case whose refusal equals it gets the line number, the first
// inserted line and the closing words appended. The "@" is replaced in the same way as in the
// cases' own lines.
const std::string kManifest = "The backup manifest @" + OnHost("/board/SETUPBAK/1/manifest.txt") +
                              " names an entry outside the board at line ";

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostileManifestTest : public testing::TestWithParam<HostileCase> {
 protected:
  DemoSite site_{"1.50"};
};

// Works on a copy and puts root in place of each "@": with the root "/tmp/s", "@/victim2.txt"
// becomes "/tmp/s/victim2.txt". The search starts again from the beginning each time, so root must
// not hold an "@" itself.
std::string Replaced(std::string text, const std::string& root) {
  for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, root);
  return text;
}

// Installs and upgrades a board to get a genuine manifest, changes it as the case says, and then
// expects the dry run and the real rollback to be refused with the whole scratch directory
// unchanged.
TEST_P(HostileManifestTest, TheRollbackRefusesBeforeItTouchesAnything) {
  const HostileCase& c = GetParam();
  site_.AddDistribution("dist161", "1.61");
  ASSERT_EQ(site_.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", "board"}).exit_status, 0);
  ASSERT_EQ(site_.Run(SETUP_BINARY, {"--unattended", "--upgrade", "--from", "dist161", "--to", "board"}).exit_status, 0);
  // These files outside the board are the ones the cases point at. They must exist, so that a
  // rollback that did reach them would show up in the tree comparison.
  fs::create_directories(site_.Sub("x"));
  WriteFile(site_.Sub("x/target.txt"), "good");
  WriteFile(site_.Sub("victim2.txt"), "mine");
  fs::create_directories(site_.Sub("secret"));
  WriteFile(site_.Sub("secret/shadow"), "root:x");
  fs::permissions(site_.Sub("secret/shadow"), fs::perms::owner_read | fs::perms::owner_write);
  const std::string manifest_path = site_.Sub("board/SETUPBAK/1/manifest.txt");
  std::string manifest = *ReadFile(manifest_path);
  // Finds the line break before the "to" line; the position after it is where the new lines go in.
  const std::size_t to = manifest.find("\nto ");
  ASSERT_NE(to, std::string::npos);
  const auto line = std::count(manifest.begin(), manifest.begin() + static_cast<std::ptrdiff_t>(to) + 1, '\n') + 1;
  const std::string inserted = Replaced(c.lines, site_.root());
  manifest.insert(to + 1, inserted);
  WriteFile(manifest_path, manifest);
  // Comes after the manifest is written and before the state is recorded, so that the links and
  // changes made here belong to what must stay unchanged.
  if (c.prepare && !c.prepare(site_.root())) GTEST_SKIP() << "this host makes no symbolic link without a privilege";
  // A refusal of a manifest names its line, as the manifest holds it.
  const std::string refusal = Replaced(c.refusal, site_.root()) +
                              (c.refusal == kManifest ? std::to_string(line) + ": " + inserted.substr(0, inserted.find('\n')) +
                                                            "; nothing was restored."
                                                      : std::string());
  const auto before = TreeState(site_.root());

  for (const std::vector<std::string>& extra : {std::vector<std::string>{"--dry-run"}, std::vector<std::string>{}}) {
    std::vector<std::string> args = {"--unattended", "--rollback", "--to", "board"};
    args.insert(args.end(), extra.begin(), extra.end());
    const auto result = site_.Run(SETUP_BINARY, args);
    EXPECT_EQ(result.exit_status, 1) << result.out << result.err;
    // Only a part is compared, as the message may say more around it.
    EXPECT_THAT(result.err, HasSubstr(refusal)) << result.out;
    EXPECT_EQ(TreeState(site_.root()), before);
  }
}

// The cases with kManifest are refused for what an inserted line says: a way up, an absolute path,
// a drive, an empty name, a device. The last two have no such line; there a symbolic link in the
// board leads outside.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileManifestTest,
    testing::Values(
        HostileCase{"ReplacedAboveTheBoard", "replaced ../x/target.txt\nleft 4 00000000 ../x/target.txt\n",
                    kManifest},
        HostileCase{"AddedBesideTheBoard", "added ../victim2.txt\n", kManifest},
        HostileCase{"MadeBesideTheBoard", "made ../secret\n", kManifest},
        HostileCase{"AddedBelowADirectoryBesideIt", "added ../secret/shadow\n", kManifest},
        HostileCase{"Absolute", "added @/victim2.txt\n", kManifest},
        HostileCase{"Drive", "added C:/victim2.txt\n", kManifest},
        HostileCase{"Empty", "added \n", kManifest},
        HostileCase{"DotComponent", "replaced ./KELVANE.EXE\n", kManifest},
        HostileCase{"InnerDotDot", "added MENUS/../../victim2.txt\n", kManifest},
        HostileCase{"Backslash", "added ..\\victim2.txt\n", kManifest},
        HostileCase{"Nul", "added KEL%00VANE.EXE\n", kManifest},
        HostileCase{"Device", "added CON\n", kManifest},
        HostileCase{"LeftLine", "left 4 00000000 ../victim2.txt\n", kManifest},
        HostileCase{"KeptAsideDirectory", "rollback ../../secret\n", kManifest},
        HostileCase{"MadeDirectoryNowALink", "made vdir\n",
                    "would have the rollback reach outside the board: @" + OnHost("/board/vdir/shadow") +
                        " lies outside it or behind a symbolic link; nothing was restored.",
                    [](const std::string& root) {
                      // "vdir" by name lies within the board, but it now leads to "secret". The
                      // refusal therefore names the file "shadow" as seen through the link.
                      std::error_code error;
                      fs::create_directory_symlink(root + OnHost("/secret"), root + OnHost("/board/vdir"), error);
                      return !error;
                    }},
        HostileCase{"KeptAsideBehindALink", "",
                    "would have the rollback reach outside the board: @" + OnHost("/board/SETUPBAK/KEPT/"),
                    [](const std::string& root) {
                      std::error_code error;
                      fs::create_directory_symlink(root + OnHost("/secret"), root + OnHost("/board/SETUPBAK/KEPT"), error);
                      // Alters a control file after the upgrade, in addition to the link. The
                      // refusal expected here names a path below KEPT.
                      WriteFile(root + OnHost("/board/KELVANE.CTL"), *ReadFile(root + OnHost("/board/KELVANE.CTL")) + "SYSOP Me\r\n");
                      return !error;
                    }}),
    [](const auto& info) { return info.param.name; });

}  // namespace
