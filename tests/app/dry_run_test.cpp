// `setup --unattended --dry-run`: the destination, the distribution directory and the system's
// temporary directory are exactly as before (names, contents, modes), the diff it prints turns
// the installed control files into those of the real upgrade that follows, and the exit status
// is the one of the real run's checks.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "host/text_encoding.h"
#include "testing/tree_state.h"
#include "testing/unified_patch.h"

namespace {

namespace fs = std::filesystem;
using app_testing::DemoSite;
using app_testing::Lines;
using testing::HasSubstr;
using testing_support::ReadFile;
using testing_support::TreeState;

std::set<std::string> PreviewScratchDirectories() {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator("/tmp"))
    if (entry.path().filename().string().starts_with("setup-dry-")) names.insert(entry.path().filename());
  return names;
}

// A DOS text's lines as the preview shows them.
std::vector<std::string> DisplayLines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(Cp866ToUtf8(bytes.substr(start, end - start)));
    start = end + 2;
  }
  return lines;
}

// The diff of the control file Name in the preview's output.
std::vector<std::string> DiffOf(const std::vector<std::string>& output, const std::string& name) {
  std::vector<std::string> diff;
  for (std::size_t i = 0; i < output.size(); ++i) {
    if (output[i] != "--- " + name + " (installed)") continue;
    for (std::size_t j = i; j < output.size() && !output[j].empty(); ++j) {
      if (j > i + 1 && output[j].starts_with("--- ")) break;
      diff.push_back(output[j]);
    }
  }
  return diff;
}

TEST(DryRunTest, UpgradePreviewChangesNothingAndItsDiffIsTheRealUpgrade) {
  DemoSite site("1.50");
  site.AddDistribution("dist161", "1.61");
  ASSERT_EQ(site.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", "board"}).exit_status, 0);
  const std::string board = site.Sub("board");
  const auto board_before = TreeState(board);
  const auto dist_before = TreeState(site.Sub("dist161"));
  const auto scratch_before = PreviewScratchDirectories();

  const auto preview = site.Run(SETUP_BINARY, {"--unattended", "--upgrade", "--from", "dist161", "--to", "board", "--dry-run"});
  ASSERT_EQ(preview.exit_status, 0) << preview.err;
  EXPECT_EQ(TreeState(board), board_before);
  EXPECT_EQ(TreeState(site.Sub("dist161")), dist_before);
  EXPECT_EQ(PreviewScratchDirectories(), scratch_before);

  const auto output = Lines(preview.out);
  EXPECT_EQ(output[0], "Dry run: nothing was changed.");
  EXPECT_THAT(preview.out, HasSubstr("\nInstalled release: 1.50\nDistribution's release: 1.61\n"
                                     "Update script: from the installed release's version line, 1.55, 1.60, 1.61\n"));
  EXPECT_THAT(preview.out, HasSubstr("\n  replaces  " + board + "/UTIL/KPACK.EXE\n"));
  EXPECT_THAT(preview.out, HasSubstr("\n  new       " + board + "/NETMAIL.CTL\n"));
  EXPECT_THAT(preview.out, HasSubstr("\n  KCTL.ZIP  KELVANE.CT1: already installed\n"));
  EXPECT_THAT(preview.out, HasSubstr("\nInstructions that would not apply:\n  oldmodem.ctl: the file is missing\n"));

  std::map<std::string, std::string> installed;
  for (const char* name : {"KELVANE.CTL", "AREAS.CTL"}) installed[name] = *ReadFile(board + "/" + name);
  ASSERT_EQ(site.Run(SETUP_BINARY, {"--unattended", "--upgrade", "--from", "dist161", "--to", "board"}).exit_status, 0);
  for (const auto& [name, old_text] : installed) {
    SCOPED_TRACE(name);
    const auto diff = DiffOf(output, name);
    ASSERT_FALSE(diff.empty()) << preview.out;
    EXPECT_EQ(testing_support::ApplyUnifiedDiff(DisplayLines(old_text), diff), DisplayLines(*ReadFile(board + "/" + name)));
  }
}

TEST(DryRunTest, NewInstallationPreviewShowsTheControlFileAndMakesNoDestination) {
  DemoSite site;
  const auto before = TreeState(site.root());
  const auto preview = site.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", "board", "--sysop", "Ян Ковальский", "--dry-run"});
  ASSERT_EQ(preview.exit_status, 0) << preview.err;
  EXPECT_EQ(TreeState(site.root()), before);
  EXPECT_THAT(preview.out, HasSubstr("\n  new       " + site.Sub("board") + "/MENUS/ENGLISH/MAIN.MNU\n"));
  EXPECT_THAT(preview.out, HasSubstr("\nThe control file kelvane.ctl with the settings:\n"));
  EXPECT_THAT(preview.out, testing::ContainsRegex("\nSYSOP Ян Ковальский +; "));
  EXPECT_THAT(preview.out, testing::ContainsRegex("\nPATH " + site.Sub("board") + " +; "));
}

TEST(DryRunTest, RefusalsExitAsTheRealRunsChecksDo) {
  DemoSite site;
  const auto before = TreeState(site.root());
  const auto no_archives = site.Run(SETUP_BINARY, {"--unattended", "--from", ".", "--to", "board", "--dry-run"});
  EXPECT_EQ(no_archives.exit_status, 1);
  EXPECT_EQ(no_archives.err, "Can't locate installation files.\nMissing from " + site.root() +
                                 ": KBASE.ZIP, KCTL.ZIP, KDOC.ZIP, KMISC.ZIP\n");
  const auto no_installation = site.Run(SETUP_BINARY, {"--unattended", "--upgrade", "--from", "dist", "--to", "board", "--dry-run"});
  EXPECT_EQ(no_installation.exit_status, 1);
  const auto no_parent = site.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", "missing/board", "--dry-run"});
  EXPECT_EQ(no_parent.exit_status, 1);
  EXPECT_EQ(TreeState(site.root()), before);
}

}  // namespace
