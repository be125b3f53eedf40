// `setup --unattended --dry-run`: the destination, the distribution directory and the system's
// temporary directory are exactly as before (names, contents, modes), the diff it prints turns
// the installed control files into those of the real upgrade that follows, and the exit status
// is the one of the real run's checks.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/unattended_install.h"
#include "app_test_support.h"
#include "progress/interruption.h"
#include "progress/scratch_directory.h"
#include "progress/temp_dir.h"
#include "host/file_system.h"
#include "host/text_encoding.h"
#include "testing/environment.h"
#include "testing/tree_state.h"
#include "testing/unified_patch.h"
#include "testing/regex_matchers.h"

namespace {

namespace fs = std::filesystem;
using app_testing::DemoSite;
using app_testing::Lines;
using testing::HasSubstr;
using testing_support::ReadFile;
using testing_support::TreeState;

// Checks previews from two sides: DryRunTest starts setup as a child and reads what it prints,
// while DryRunInProcessTest calls RunUnattendedDryRun directly with a recording view. The child
// tests record trees, run the preview and compare. The upgrade test then does the real upgrade and
// applies the printed diff to the old control files, with DiffOf cutting the diff out of the
// output and DisplayLines bringing the files into the same form. The in-process tests change the
// temporary directory variable and signal handling of the whole process, so their fixture puts
// both back.
std::set<std::string> PreviewScratchDirectories(const std::string& temp) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(temp))
    if (entry.path().filename().string().starts_with("setup-dry-")) names.insert(entry.path().filename().string());
  return names;
}

// A DOS text's lines as the preview shows them.
std::vector<std::string> DisplayLines(const std::string& bytes) {
  std::vector<std::string> lines;
  // For "A\r\nB\r\n" start goes 0, 3, 6 and the loop ends at the size, without an empty last line.
  // A last line with no CR LF puts start beyond the size, which ends the loop too.
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    // The files are in code page 866 and the preview prints UTF-8, so lines can be compared only
    // after conversion.
    lines.push_back(Cp866ToUtf8(bytes.substr(start, end - start)));
    start = end + 2;
  }
  return lines;
}

// The diff of the control file Name in the preview's output.
std::vector<std::string> DiffOf(const std::vector<std::string>& output, const std::string& name) {
  std::vector<std::string> diff;
  for (std::size_t i = 0; i < output.size(); ++i) {
    // The heading is matched as a whole line and becomes the first line of the result. A name that
    // has no diff gives an empty result.
    if (output[i] != "--- " + name + " (installed)") continue;
    for (std::size_t j = i; j < output.size() && !output[j].empty(); ++j) {
      // The diff's own heading is at i, so only a "--- " from i + 2 on can be the start of the
      // next file's diff. An empty line or the end of the output stops the copying as well.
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
  // Recorded after the installation and before the preview, so that a difference can only come
  // from the preview.
  const auto board_before = TreeState(board);
  const auto dist_before = TreeState(site.Sub("dist161"));
  // A temporary directory of its own: other tests' previews run at the same time in /tmp.
  const std::string temp = site.Sub("tmp");
  fs::create_directory(temp);
  const auto scratch_before = PreviewScratchDirectories(temp);

#ifdef _WIN32
  // The program inherits TMP, the variable Windows reads for the temporary directory.
  const char* saved = std::getenv(testing_support::kTemporaryDirectoryVariable);
  // Copied into a string before SetEnv, because changing the variable may invalidate the pointer
  // from getenv.
  const std::string previous = saved ? saved : "";
  testing_support::SetEnv(testing_support::kTemporaryDirectoryVariable, temp);
  const auto preview =
      site.Run(SETUP_BINARY, {"--unattended", "--upgrade", "--from", "dist161", "--to", "board", "--dry-run"});
  testing_support::SetEnv(testing_support::kTemporaryDirectoryVariable, previous);
#else
  // env sets TMPDIR for the child alone, so nothing has to be restored here.
  const auto preview = site.Run("/usr/bin/env", {"TMPDIR=" + temp, SETUP_BINARY, "--unattended", "--upgrade", "--from",
                                                 "dist161", "--to", "board", "--dry-run"});
#endif
  ASSERT_EQ(preview.exit_status, 0) << preview.err;
  EXPECT_EQ(TreeState(board), board_before);
  EXPECT_EQ(TreeState(site.Sub("dist161")), dist_before);
  EXPECT_EQ(PreviewScratchDirectories(temp), scratch_before);

  const auto output = Lines(preview.out);
  EXPECT_EQ(output[0], "Dry run: nothing was changed.");
  EXPECT_THAT(preview.out, HasSubstr("\nInstalled release: 1.50\nDistribution's release: 1.61\n"
                                     "Update script: from the installed release's version line, 1.55, 1.60, 1.61\n"));
  EXPECT_THAT(preview.out, HasSubstr("\n  replaces  " + board + testing_support::OnHost("/UTIL/KPACK.EXE\n")));
  EXPECT_THAT(preview.out, HasSubstr("\n  new       " + board + testing_support::OnHost("/NETMAIL.CTL\n")));
  EXPECT_THAT(preview.out, HasSubstr("\n  KCTL.ZIP  KELVANE.CT1: already installed\n"));
  // An instruction for a missing file is reported but is no refusal: the preview's status was 0.
  EXPECT_THAT(preview.out, HasSubstr("\nInstructions that would not apply:\n  oldmodem.ctl: the file is missing\n"));

  // These texts must be read before the real upgrade below rewrites the files, since the preview's
  // diff starts from them.
  std::map<std::string, std::string> installed;
  for (const char* name : {"KELVANE.CTL", "AREAS.CTL"}) installed[name] = *ReadFile(board + testing_support::OnHost("/" + std::string(name)));
  ASSERT_EQ(site.Run(SETUP_BINARY, {"--unattended", "--upgrade", "--from", "dist161", "--to", "board"}).exit_status, 0);
  for (const auto& [name, old_text] : installed) {
    SCOPED_TRACE(name);
    const auto diff = DiffOf(output, name);
    // Both control files differ between the two releases, so a missing diff is an error of its own
    // and is reported with the whole output.
    ASSERT_FALSE(diff.empty()) << preview.out;
    // The old text with the printed diff applied must match, line by line, what the real upgrade
    // wrote.
    EXPECT_EQ(testing_support::ApplyUnifiedDiff(DisplayLines(old_text), diff), DisplayLines(*ReadFile(board + testing_support::OnHost("/" + std::string(name)))));
  }
}

TEST(DryRunTest, NewInstallationPreviewShowsTheControlFileAndMakesNoDestination) {
  DemoSite site;
  const auto before = TreeState(site.root());
  const auto preview = site.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", "board", "--sysop", "Ян Ковальский", "--dry-run"});
  ASSERT_EQ(preview.exit_status, 0) << preview.err;
  // Covers the whole site, so it also shows that no board directory was made and that dist is as
  // it was.
  EXPECT_EQ(TreeState(site.root()), before);
  EXPECT_THAT(preview.out, HasSubstr("\n  new       " + site.Sub("board") + testing_support::OnHost("/MENUS/ENGLISH/MAIN.MNU\n")));
  EXPECT_THAT(preview.out, HasSubstr("\nThe control file kelvane.ctl with the settings:\n"));
  // The spaces before the semicolon may be one or more, so the test does not depend on how
  // comments are aligned.
  EXPECT_TRUE(testing_support::ContainsPattern(preview.out, "\nSYSOP Ян Ковальский +; "));
  // The path goes through Literal because characters such as the dot would otherwise act as
  // pattern operators.
  EXPECT_TRUE(testing_support::ContainsPattern(preview.out, "\nPATH " + testing_support::Literal(site.Sub("board")) + " +; "));
}

TEST(DryRunTest, RefusalsExitAsTheRealRunsChecksDo) {
  DemoSite site;
  const auto before = TreeState(site.root());
  // The site's root holds the directory dist but no archives itself.
  const auto no_archives = site.Run(SETUP_BINARY, {"--unattended", "--from", ".", "--to", "board", "--dry-run"});
  EXPECT_EQ(no_archives.exit_status, 1);
  // KUTIL.ZIP is not among the missing files: a distribution can do without it and then installs
  // no utilities.
  EXPECT_EQ(no_archives.err, "Can't locate installation files.\nMissing from " + site.root() +
                                 ": KBASE.ZIP, KCTL.ZIP, KDOC.ZIP, KMISC.ZIP\n");
  const auto no_installation = site.Run(SETUP_BINARY, {"--unattended", "--upgrade", "--from", "dist", "--to", "board", "--dry-run"});
  EXPECT_EQ(no_installation.exit_status, 1);
  // The parent of the destination does not exist, and the preview must neither accept that nor
  // create it, as the tree comparison below shows.
  const auto no_parent = site.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", "missing/board", "--dry-run"});
  EXPECT_EQ(no_parent.exit_status, 1);
  EXPECT_EQ(TreeState(site.root()), before);
}

TEST(DryRunTest, ItsFileListAndRoomAreThoseTheRunChecks) {
  DemoSite site("1.50");
  site.AddDistribution("dist161", "1.61");
  const std::string board = site.Sub("доска");
  ASSERT_EQ(site.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", board}).exit_status, 0);
  struct Case {
    std::string name;
    std::vector<std::string> options;
    // A piece of a pattern, hence the escaped parentheses. When it is empty, the comma must follow
    // "bytes" directly, so a note about the backup would fail the case.
    std::string room_note;
  };
  const Case cases[] = {
      {"upgrade", {"--upgrade"}, " \\(with the replaced files the backup keeps\\)"},
      {"upgrade without backup", {"--upgrade", "--no-backup"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"--unattended", "--from", "dist161", "--to", board, "--dry-run"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto preview = site.Run(SETUP_BINARY, args);
    ASSERT_EQ(preview.exit_status, 0) << preview.err;
    // Host paths as they are, as in the run log: not taken for code page 866 text.
    EXPECT_THAT(preview.out, HasSubstr("\n  replaces  " + board + testing_support::OnHost("/UTIL/KPACK.EXE\n")));
    EXPECT_TRUE(testing_support::ContainsPattern(preview.out, "\nRoom needed: [0-9]+ bytes in blocks of [0-9]+ bytes" + c.room_note + ", [0-9]+ bytes free in "));
    // The free space must be reported for the board's own path, compared here as plain text up to
    // the end of the line.
    EXPECT_THAT(preview.out, HasSubstr(" bytes free in " + board + "\n"));
  }
}

// The preview in this process, with a temporary directory of its own.
class DryRunInProcessTest : public testing::Test {
 protected:
  void SetUp() override {
    testing_support::MakeDirs(site_.Sub("tmp"));
    const char* previous = std::getenv(testing_support::kTemporaryDirectoryVariable);
    // Keeps an unset variable apart from an empty one: nullopt makes TearDown unset it instead of
    // setting it to an empty string.
    previous_tmpdir_ = previous ? std::optional<std::string>(previous) : std::nullopt;
    out_ = std::tmpfile();  // first: Windows' C runtime makes it in the temporary directory
    testing_support::SetEnv(testing_support::kTemporaryDirectoryVariable, site_.Sub("tmp"));
    // Full paths, because a relative name would be resolved against the test process's own working
    // directory.
    options_.from = site_.Sub("dist");
    options_.to = site_.Sub("board");
  }
  void TearDown() override {
    std::fclose(out_);
    // An interruption noted by one test would otherwise still be pending when the next preview
    // runs in this process.
    ClearInterruption();
#ifdef _WIN32
    for (int signal_number : {SIGINT, SIGTERM}) std::signal(signal_number, SIG_DFL);
#else
    // Handlers belong to the whole process; with the defaults back, Ctrl-C ends the test program
    // again.
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal_number, SIG_DFL);
#endif
    if (previous_tmpdir_) {
      testing_support::SetEnv(testing_support::kTemporaryDirectoryVariable, *previous_tmpdir_);
    } else {
      testing_support::UnsetEnv(testing_support::kTemporaryDirectoryVariable);
    }
  }
  std::vector<std::string> Scratch() { return testing_support::ListTree(site_.Sub("tmp")); }

  DemoSite site_;
  UnattendedOptions options_;
  testing_support::RecordingRunView view_;
  std::FILE* out_ = nullptr;
  std::optional<std::string> previous_tmpdir_;
};

TEST_F(DryRunInProcessTest, ASignalEndsThePreviewWithItsStatusAndRemovesItsCopy) {
#ifdef _WIN32
  GTEST_SKIP() << "a signal raised inside the process does not reach Windows' console control handler, which notes Ctrl-C there";
#else
  // Must come before raise, or the default action of SIGINT would end the test program.
  WatchInterruptions();
  // raise returns only after the handler has run, so the interruption is already noted when the
  // preview starts and the test does not depend on timing.
  std::raise(SIGINT);
  // The function returns the shell's form of the status, 128 + 2 = 130, rather than ending the
  // process.
  EXPECT_EQ(RunUnattendedDryRun(options_, kStandardUpgradeList, view_, host::OutputStream(out_)), 128 + SIGINT);
  EXPECT_EQ(view_.messages, std::vector<std::string>{"Dry run aborted; nothing was changed."});
  EXPECT_EQ(Scratch(), std::vector<std::string>{});
  EXPECT_FALSE(std::filesystem::exists(site_.Sub("board")));
#endif
}

TEST_F(DryRunInProcessTest, TheCopyOfAKilledPreviewIsRemovedByTheNextRun) {
  // A preview killed outright left its marked copy; one whose owner still runs, and a directory
  // without a marker, are not this run's to remove.
  const std::string killed = site_.Sub("tmp/") + std::string(kPreviewScratchPrefix) + "killed";
  testing_support::MakeDirs(killed + testing_support::OnHost("/dest"));
  testing_support::MakeDirs(killed + testing_support::OnHost("/dist"));
  testing_support::WriteFile(killed + testing_support::OnHost("/dest/KELVANE.CTL"), "copy");
  // The scratch copy refers to the real archive through a link. Removing the copy must remove the
  // link and leave the archive, which the last check of this test confirms.
  ASSERT_TRUE(host::MakeReadingLink(site_.Sub("dist/KBASE.ZIP"), killed + testing_support::OnHost("/dist/KBASE.ZIP")));
  testing_support::WriteFile(killed + testing_support::OnHost("/" + std::string(kTempDirMarker)), "2147483646 1\n");
  const std::string running = site_.Sub("tmp/") + std::string(kPreviewScratchPrefix) + "running";
  testing_support::MakeDirs(running);
  // Makes this test process the owner, which is still running when the preview looks at the
  // marker.
  testing_support::WriteFile(running + testing_support::OnHost("/" + std::string(kTempDirMarker)), OwnerMarkerText());
  const std::string unmarked = site_.Sub("tmp/") + std::string(kPreviewScratchPrefix) + "unmarked";
  testing_support::MakeDirs(unmarked);

  EXPECT_EQ(RunUnattendedDryRun(options_, kStandardUpgradeList, view_, host::OutputStream(out_)), 0);
  // Besides the killed copy, the preview's own scratch directory has to be gone from this list.
  EXPECT_EQ(Scratch(), (std::vector<std::string>{"setup-dry-running/", "setup-dry-running/setup.pid", "setup-dry-unmarked/"}));
  EXPECT_TRUE(std::filesystem::exists(site_.Sub("dist/KBASE.ZIP")));
}

}  // namespace
