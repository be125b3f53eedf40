// setup --check DIR as a distributor runs it, and the small command-line conventions: -h, "--",
// make-demo-dist --help.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "demo/demo_distribution.h"
#include "app_test_support.h"
#include "testing/zip_fixture.h"

namespace {

using app_testing::DemoSite;
using app_testing::Lines;
using testing::HasSubstr;
using testing::StartsWith;
using testing_support::ListTree;

// The check only reports: its result goes to standard output, standard error stays empty and the
// scratch directory lists the same afterwards.
TEST(DistributionCheckCommandTest, TheDemoDistributionChecksClean) {
  DemoSite site;
  const auto before = ListTree(site.root());
  const auto result = site.Run(SETUP_BINARY, {"--check", "dist"});
  EXPECT_EQ(result.exit_status, 0) << result.out;
  EXPECT_EQ(result.err, "");
  EXPECT_THAT(result.out, StartsWith("Checked " + site.Sub("dist") + ":\n"));
  EXPECT_THAT(result.out, HasSubstr("\n  release: 1.61\n"));
  EXPECT_THAT(result.out, HasSubstr("\n0 errors, 0 warnings\n"));
  EXPECT_EQ(ListTree(site.root()), before);
}

TEST(DistributionCheckCommandTest, WarningsOnlyExitWithFourAndNameTheScriptLine) {
  DemoSite site;
  std::vector<DemoArchive> archives = DemoDistribution("1.61");
  // The first archive is the one written back as KBASE.ZIP, and only its update script is
  // replaced. The '+a' stands on the script's fourth line, after V 1.60, the '!' line and V 1.61,
  // hence the 4 in the expected warning.
  for (ZipMember& member : archives.front().members)
    if (member.name == "kelvane.upd") member.contents = "V 1.60\r\n! kelvane.ctl System NODES\r\nV 1.61\r\n+a x.ctl S K\r\nK 1\r\n";
  testing_support::WriteArchive(site.Sub("dist/KBASE.ZIP"), archives.front().members);
  ::unlink(site.Sub("dist/KUTIL.ZIP").c_str());

  const auto result = site.Run(SETUP_BINARY, {"--check", "dist"});
  EXPECT_EQ(result.exit_status, 4) << result.out;
  const auto lines = Lines(result.out);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "KUTIL.ZIP: warning: missing; a run installs no utilities");
  EXPECT_EQ(lines[1], "KBASE.ZIP/kelvane.upd:4: warning: operator '+a' has an unknown mark; it is read as '+'");
  // Lines adds no empty element for a final newline, so back() is the summary itself.
  EXPECT_EQ(lines.back(), "0 errors, 2 warnings");
}

TEST(DistributionCheckCommandTest, AnInstructionOnAFileThatIsNoControlFileIsAnError) {
  DemoSite site;
  std::vector<DemoArchive> archives = DemoDistribution("1.61");
  for (ZipMember& member : archives.front().members)
    if (member.name == "kelvane.upd") member.contents = "V 1.60\r\n! users.dat X Y\r\n+ setup.his System EVIL\r\nEVIL 1\r\nV 1.61\r\n";
  testing_support::WriteArchive(site.Sub("dist/KBASE.ZIP"), archives.front().members);

  const auto result = site.Run(SETUP_BINARY, {"--check", "dist"});
  EXPECT_EQ(result.exit_status, 3) << result.out;
  EXPECT_THAT(result.out, HasSubstr("KBASE.ZIP/kelvane.upd:2: error: 'users.dat' is not a control file: the "
                                    "distribution installs it from KBASE.ZIP; the instruction is not applied\n"));
  EXPECT_THAT(result.out, HasSubstr("KBASE.ZIP/kelvane.upd:3: error: 'setup.his' is a file of the setup program's "
                                    "own; the instruction is not applied\n"));
  EXPECT_THAT(result.out, HasSubstr("\n2 errors, 0 warnings\n"));
}

TEST(DistributionCheckCommandTest, AnInstructionOnAControlFileThatIsNotDosTextIsAnError) {
  DemoSite site;
  std::vector<DemoArchive> archives = DemoDistribution("1.61");
  for (DemoArchive& archive : archives) {
    for (ZipMember& member : archive.members) {
      if (member.name == "kelvane.upd") member.contents = "V 1.60\r\n! areas.ctl Area OLDFLAG\r\nV 1.61\r\n";
      // The length is spelled out because appending the literal "\0" would add nothing: it reads
      // as an empty C string.
      if (member.name == "AREAS.CT1") member.contents += std::string(1, '\0');
    }
    testing_support::WriteArchive(site.Sub("dist/" + archive.name), archive.members);
  }

  const auto result = site.Run(SETUP_BINARY, {"--check", "dist"});
  EXPECT_EQ(result.exit_status, 3) << result.out;
  EXPECT_THAT(result.out, HasSubstr("KBASE.ZIP/kelvane.upd:2: error: 'areas.ctl' is not a control file: KCTL.ZIP/AREAS.CT1 "
                                    "is not DOS text (it holds a NUL byte); the instruction is not applied\n"));
  EXPECT_THAT(result.out, HasSubstr("\n1 error, 0 warnings\n"));
}

// The file begins with a local header signature but has no end record, so it cannot be opened as
// an archive. Only the start of the message is compared.
TEST(DistributionCheckCommandTest, ErrorsExitWithThree) {
  DemoSite site;
  testing_support::WriteFile(site.Sub("dist/KDOC.ZIP"), "PK\x03\x04 but cut short");
  const auto result = site.Run(SETUP_BINARY, {"--check", "dist"});
  EXPECT_EQ(result.exit_status, 3) << result.out;
  EXPECT_THAT(Lines(result.out)[0], StartsWith("KDOC.ZIP: error: "));
  EXPECT_THAT(result.out, HasSubstr("\n1 error, 0 warnings\n"));
}

TEST(CommandLineConventionsTest, ShortHelpIsTheHelp) {
  DemoSite site;
  const auto short_help = site.Run(SETUP_BINARY, {"-h"});
  const auto help = site.Run(SETUP_BINARY, {"--help"});
  EXPECT_EQ(short_help.exit_status, 0);
  EXPECT_EQ(short_help.out, help.out);
  EXPECT_THAT(help.out, HasSubstr("\n  --check DIR "));
}

// Nothing follows the "--", which must be accepted and not taken for a stray argument. The
// installed control file shows that the options before it were still applied.
TEST(CommandLineConventionsTest, DoubleDashEndsTheOptions) {
  DemoSite site;
  const auto result = site.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", "dest", "--"});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_TRUE(testing_support::ReadFile(site.Sub("dest/KELVANE.CTL")).has_value());
}

// The option stands where DIR is expected and must not be taken for a directory name.
TEST(CommandLineConventionsTest, MakeDemoDistPrintsItsUsage) {
  DemoSite site;
  for (const char* option : {"--help", "-h"}) {
    const auto result = site.Run(MAKE_DEMO_DIST_BINARY, {option});
    EXPECT_EQ(result.exit_status, 0) << option;
    EXPECT_THAT(result.out, StartsWith("Usage: make-demo-dist DIR [--version V]\n")) << option;
    EXPECT_EQ(result.err, "") << option;
  }
}

}  // namespace
