// Runs that do not complete: a check of the Go sequence refuses (status 1), or the run ends with
// an error (status 3, temporary files cleared, "Installation aborted.").

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "testing/tree_snapshot.h"
#include "demo/demo_distribution.h"
#include "host/text_encoding.h"
#include "zip/zip_archive.h"
#include "support/text_utils.h"
#include "testing/zip_fixture.h"

namespace {

using app_testing::DemoSite;
using app_testing::Lines;
using testing::Contains;
using testing::Not;
using testing_support::ListTree;
using testing_support::ReadFile;
using testing_support::TempDirsLeftIn;
using testing_support::WriteFile;

// Each test brings about one reason for a run to stop, then checks the exit status, the exact or
// leading error text, and what is left on disk. The table covers checks made before anything is
// written, where the whole tree must stay as it was. The tests after it prepare a board or damage
// something first: an existing installation, a release the script does not know, a wrong checksum,
// or a directory in the way of a temporary file. Two of them then show that the run succeeds once
// the obstacle or the wrong option is gone.
struct RefusalCase {
  std::string name;
  std::string missing_archive;  ///< removed from the distribution first ("" keeps all five)
  // Added after --unattended --from dist, so a case names only what makes it fail.
  std::vector<std::string> options;
  // Compared as a whole with both the error output and standard output, once {root} is filled in.
  std::string message;
};

// "{root}" stands for the scratch directory.
const RefusalCase kRefusalCases[] = {
    {"ArchiveMissing", "KCTL.ZIP", {"--to", "dest"}, "Can't locate installation files.\nMissing from {root}/dist: KCTL.ZIP\n"},
    {"DestinationParentMissing", "", {"--to", "no/such/dest"},
     "Destination path is invalid.\nThe directory above it, {root}/no/such, does not exist.\n"},
    {"DestinationEmpty", "", {"--to", ""}, "Destination path is invalid.\nNo destination was given.\n"},
    {"DestinationTooLong", "", {"--to", std::string(90, 'd')},
     "Destination path is invalid.\nThe path is longer than 80 characters: {root}/" + std::string(90, 'd') + "\n"},
    {"UpgradeWithoutInstallation", "", {"--upgrade", "--to", "dest"},
     "Destination path is invalid.\n{root}/dest does not exist.\n"},
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusalTest : public testing::TestWithParam<RefusalCase> {};

// The overlong destination has 90 letters in its last part alone, so it passes the limit of 80
// however short the scratch directory's path is.
TEST_P(RefusalTest, ExitsWithStatusOneAndTheMessage) {
  const RefusalCase& c = GetParam();
  DemoSite site;
  if (!c.missing_archive.empty()) std::filesystem::remove(site.Sub("dist/" + c.missing_archive));
  // Listed after the archive is removed, so that the test's own change does not count as one made
  // by the run.
  const auto before = ListTree(site.root());
  std::vector<std::string> args = {"--unattended", "--from", "dist"};
  args.insert(args.end(), c.options.begin(), c.options.end());

  const auto result = site.Run(SETUP_BINARY, args);
  const std::string message = testing_support::WithRoot(c.message, site.root());
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.err, message);
  // The refusal is the whole run log.
  EXPECT_EQ(result.out, message);
  // Covers the scratch directory as a whole, so a destination or temporary directory created
  // before the refusal would show.
  EXPECT_EQ(ListTree(site.root()), before);
}

INSTANTIATE_TEST_SUITE_P(GoChecks, RefusalTest, testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return info.param.name; });

TEST(ExistingInstallationTest, NewInstallationOverABoardNeedsItsOwnOption) {
  DemoSite site;
  site.AddDistribution("dist150", "1.50");
  ASSERT_EQ(site.Run(SETUP_BINARY, {"--unattended", "--from", "dist150", "--to", "board"}).exit_status, 0);
  // A text that no distribution ships. It must survive both refused runs and be gone after the
  // overwrite.
  WriteFile(site.Sub("board/USERS.DAT"), "the board's callers");
  const auto board = testing_support::Snapshot(site.Sub("board"));
  // The snapshot covers the board, and this listing the scratch directory around it, where a run
  // could leave something beside the distribution.
  const auto tree = ListTree(site.root());

  const auto refused = site.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", "board"});
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_EQ(refused.err, site.Sub("board") +
                             " holds an installation of Kelvane 1.50beta.\n"
                             "A new installation replaces its user base, its settings and its control files.\n"
                             "Add --upgrade to upgrade it, or --overwrite-installation to replace it.\n");
  EXPECT_EQ(refused.out, refused.err);  // the refusal is in the run log too
  EXPECT_EQ(ListTree(site.root()), tree);
  EXPECT_EQ(testing_support::Snapshot(site.Sub("board")), board);

  // The two options contradict each other, which gives status 2, where the refusal of a
  // well-formed command gives 1.
  const auto both = site.Run(SETUP_BINARY, {"--unattended", "--upgrade", "--overwrite-installation", "--from", "dist",
                                            "--to", "board"});
  EXPECT_EQ(both.exit_status, 2);
  EXPECT_EQ(testing_support::Snapshot(site.Sub("board")), board);

  const auto replaced =
      site.Run(SETUP_BINARY, {"--unattended", "--overwrite-installation", "--from", "dist", "--to", "board"});
  EXPECT_EQ(replaced.exit_status, 0) << replaced.err;
  EXPECT_NE(ReadFile(site.Sub("board/USERS.DAT")), "the board's callers");
}

TEST(UnreachableUpgradeTest, AReleaseTheScriptCannotCarryIsRefusedUntouched) {
  DemoSite site;  // release 1.61, whose script has lines for 1.40 to 1.61
  site.AddDistribution("dist150", "1.50");
  ASSERT_EQ(site.Run(SETUP_BINARY, {"--unattended", "--from", "dist150", "--to", "board"}).exit_status, 0);
  // The header is code page 866 text and shows as UTF-8, as the overwrite question shows it.
  for (const std::string header : {"1.30beta", "1.50 beta", "1.70beta", "Релиз 1.55beta1"}) {
    SCOPED_TRACE(header);
    // The length byte counts code page 866 bytes. "Релиз 1.55beta1" is 15 there but 20 in UTF-8,
    // so the conversion has to come before size() is taken.
    const std::string stored = Utf8ToCp866(header);
    // The file begins with the length, then the header text, then spaces as filler. "1.50 beta" is
    // refused although the script knows 1.50, so a known number in the header is not enough.
    WriteFile(site.Sub("board/kelvane.msg"), static_cast<char>(stored.size()) + stored + std::string(60, ' '));
    // Both records are taken anew for each header, after the message file was rewritten.
    const auto before = ListTree(site.root());
    const auto board = testing_support::Snapshot(site.Sub("board"));
    const auto result = site.Run(SETUP_BINARY, {"--unattended", "--upgrade", "--from", "dist", "--to", "board"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.err, "The installation is of release " + header +
                              ", which the update script of this distribution cannot upgrade.\n"
                              "It upgrades from release 1.40, 1.50, 1.55, 1.60, 1.61.\n");
    EXPECT_EQ(ListTree(site.root()), before);
    EXPECT_EQ(testing_support::Snapshot(site.Sub("board")), board);
  }
}

TEST(RunErrorTest, DamagedArchiveEndsTheRunAndClearsTheTemporaryFiles) {
  DemoSite site;
  const std::string archive_path = site.Sub("dist/KDOC.ZIP");
  std::string archive = *ReadFile(archive_path);
  const auto first = testing_support::FindFirstMember(archive);
  // A ZIP archive stores the checksum in the local header and again in the central directory. Both
  // get the same wrong value, so they agree with each other and only the data contradicts them.
  testing_support::Patch(archive, first.local + testing_support::kLocalCrc, 0xDEADBEEF, 4);
  testing_support::Patch(archive, first.central + testing_support::kCentralCrc, 0xDEADBEEF, 4);
  WriteFile(archive_path, archive);

  const auto result = site.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", "dest"});
  EXPECT_EQ(result.exit_status, 3);
  // The component's text, then the archive, the member and what was found.
  EXPECT_EQ(result.err, std::string(kError3ReadingZip) + "\nKDOC.ZIP: KELVANE.DO0: CRC error\nInstallation aborted.\n");
  const auto log = Lines(result.out);
  // front() on an empty vector is undefined, so an empty log has to end the test here.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "Installation started.");
  EXPECT_THAT(log, Contains("Unpacking KDOC.ZIP ..."));
  // Together with the line before, this places the failure inside the unpacking of KDOC.ZIP.
  EXPECT_THAT(log, Not(Contains("Unpack finished.")));
  EXPECT_EQ(TempDirsLeftIn(site.Sub("dist")), std::vector<std::string>{});
  // The run stopped before the main control file reached the destination.
  EXPECT_FALSE(std::filesystem::exists(site.Sub("dest/KELVANE.CTL")));
}

// A directory of that name stops the file from being created even when the tests run as root, whom
// permission bits would not hold back. MakeDirs creates dest along with it.
TEST(RunErrorTest, ControlFileThatCannotBeReplacedEndsANewInstallation) {
  DemoSite site;
  // A directory in the way of the writer's temporary file.
  testing_support::MakeDirs(site.Sub("dest/kelctl.$$$"));
  const auto result = site.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", "dest"});
  EXPECT_EQ(result.exit_status, 3);
  EXPECT_EQ(result.err, "kelvane.ctl was not changed: cannot create kelctl.$$$: File exists\nInstallation aborted.\n");
  const auto log = Lines(result.out);
  EXPECT_THAT(log, Contains("Updating CTL files ..."));
  EXPECT_THAT(log, Not(Contains("Installation completed.")));
  // The control file is still the member as shipped, without stamp lines or settings. The ending 1
  // shows that English is the documentation language when no option names one.
  EXPECT_EQ(ReadFile(site.Sub("dest/KELVANE.CTL")), DemoMember(DemoDistribution("1.61"), "KCTL.ZIP", "KELVANE.CT1"));
  EXPECT_EQ(TempDirsLeftIn(site.Sub("dist")), std::vector<std::string>{});
}

TEST(RunErrorTest, ControlFileThatCannotBeRewrittenEndsAnUpgrade) {
  DemoSite site;
  site.AddDistribution("dist150", "1.50");
  ASSERT_EQ(site.Run(SETUP_BINARY, {"--unattended", "--from", "dist150", "--to", "dest"}).exit_status, 0);
  // Kept to show that the failed run changes neither file and that the repeated one changes both.
  const auto control_file = ReadFile(site.Sub("dest/KELVANE.CTL"));
  const auto message_file = ReadFile(site.Sub("dest/kelvane.msg"));
  // A directory in the way of the update script's temporary file.
  testing_support::MakeDirs(site.Sub("dest/install.tmp"));

  const auto result = site.Run(SETUP_BINARY, {"--unattended", "--upgrade", "--from", "dist", "--to", "dest"});
  EXPECT_EQ(result.exit_status, 3);
  // Only the beginning and the end of the error output are fixed, so text between them is allowed.
  EXPECT_TRUE(result.err.starts_with("kelvane.ctl was not changed: cannot create install.tmp: File exists\n"))
      << result.err;
  EXPECT_TRUE(result.err.ends_with("\nInstallation aborted.\n")) << result.err;
  const auto log = Lines(result.out);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "Installation started.");
  EXPECT_EQ(ReadFile(site.Sub("dest/KELVANE.CTL")), control_file);
  // The installation keeps its release, so the upgrade can be run again once the way is clear.
  EXPECT_EQ(ReadFile(site.Sub("dest/kelvane.msg")), message_file);
  EXPECT_FALSE(std::filesystem::exists(site.Sub("dest/kelmsg.$$$")));
  // remove deletes a directory only when it is empty, which holds here as nothing was put into it.
  std::filesystem::remove(site.Sub("dest/install.tmp"));
  EXPECT_EQ(site.Run(SETUP_BINARY, {"--unattended", "--upgrade", "--from", "dist", "--to", "dest"}).exit_status, 0);
  // The same command now changes both files, so the equal contents after the failed run were not
  // due to an upgrade with nothing to change.
  EXPECT_NE(ReadFile(site.Sub("dest/KELVANE.CTL")), control_file);
  EXPECT_NE(ReadFile(site.Sub("dest/kelvane.msg")), message_file);
}

}  // namespace
