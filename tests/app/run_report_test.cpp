// What an unattended run reports: each message with the line that names its cause, the exit
// status (1 refused, 2 no display, 4 completed with warnings), the run log on standard output
// and in the --log file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "host/text_encoding.h"
#include "support/text_utils.h"

namespace {

using app_testing::DemoSite;
using app_testing::Lines;
using testing::Contains;
using testing_support::MakeDirs;
using testing_support::ReadFile;
using testing_support::WriteFile;

// "{root}" in an expected text stands for the scratch directory.
std::string Expand(const std::string& text, const DemoSite& site) { return testing_support::WithRoot(text, site.root()); }

// The arguments of an unattended run from "dist" into "dest", then More.
std::vector<std::string> Unattended(std::vector<std::string> more = {}) {
  // Relative names are enough because the program resolves them against the scratch directory: the
  // expected messages show "dist" as "{root}/dist".
  std::vector<std::string> args = {"--unattended", "--from", "dist", "--to", "dest"};
  // The extra arguments go in at the end and in their given order, so an option in them stays
  // directly before its value, as in "--log", "/dev/full".
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// One row of the table. The test builds a new site, lets prepare spoil one thing in it, runs the
// program with args and compares the exit status and both output streams.
struct ReportCase {
  std::string name;
  // Runs after the demo site has been built and before the program starts, so it can remove or
  // overwrite what the site holds.
  std::function<void(const DemoSite&)> prepare;
  std::vector<std::string> args;  ///< none: the setup dialog
  int exit_status;
  // Compared as a whole, so one additional warning fails the row. Its lines are looked up in the
  // run log as well.
  std::string err;            ///< all of standard error
  // Just the final line is pinned. An empty text also switches the test to demanding that standard
  // output is empty.
  std::string last_log_line;  ///< "" when the run wrote no log
};

// GoogleTest finds this by argument-dependent lookup and prints the row by its name; without it a
// failing row would be shown as a dump of bytes.
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

// Has to stay above kReportCases: the table copies this text during start-up, and objects in one
// source file are initialised in the order of their definitions.
const std::string kNoDisplay =
    "setup: no display was found (DISPLAY is not set), so the setup dialog cannot be shown.\n"
    "To install without windows: setup --unattended [OPTIONS]; see setup --help.\n";

// Rows with status 4 finish the installation in spite of a complaint, those with status 1 are
// refused. An unwritable log file also gives 4, yet its log closes with the ordinary greeting and
// not with a count of warnings. The two upgrade rows differ in one point: in the first the
// destination exists but is empty, in the second it does not exist.
const ReportCase kReportCases[] = {
    {"Completed", [](const DemoSite&) {}, Unattended(), 0, "", "Have a nice BBSing with Kelvane!"},
    {"KutilMissing", [](const DemoSite& s) { std::filesystem::remove(s.Sub("dist/KUTIL.ZIP")); }, Unattended(), 4,
     "Error - no zip file specified\n{root}/dist/KUTIL.ZIP was not found.\n", "Completed with 1 warning."},
    {"KbaseEmpty", [](const DemoSite& s) { WriteFile(s.Sub("dist/KBASE.ZIP"), ""); }, Unattended(), 4,
     "No valid zip entries found\n", "Completed with 1 warning."},
    {"LanguageDirectoriesCannotBeMade", [](const DemoSite& s) {
       // A plain file takes the name MENUS, so no directory can be made below it. With two
       // languages asked for, KMISC.ZIP is skipped twice, which gives the "2 warnings" of the last
       // log line.
       MakeDirs(s.Sub("dest"));
       WriteFile(s.Sub("dest/MENUS"), "in the way");
     },
     Unattended({"--user-langs", "en,de"}), 4,
     "Skipped KMISC.ZIP: cannot enter {root}/dest/MENUS/ENGLISH\n"
     "Skipped KMISC.ZIP: cannot enter {root}/dest/MENUS/GERMAN\n",
     "Completed with 2 warnings."},
    {"LogFileCannotBeWritten", [](const DemoSite&) {}, Unattended({"--log", "/dev/full"}), 4,
     "Cannot write the log file /dev/full: No space left on device\n", "Have a nice BBSing with Kelvane!"},
    {"ArchiveMissing", [](const DemoSite& s) { std::filesystem::remove(s.Sub("dist/KCTL.ZIP")); }, Unattended(), 1,
     "Can't locate installation files.\nMissing from {root}/dist: KCTL.ZIP\n", "Missing from {root}/dist: KCTL.ZIP"},
    {"ArchivesMissing",
     [](const DemoSite& s) {
       // Two archives go at once to pin that the check does not stop at the first: both names
       // stand in a single message, separated by a comma.
       std::filesystem::remove(s.Sub("dist/KBASE.ZIP"));
       std::filesystem::remove(s.Sub("dist/KMISC.ZIP"));
     },
     Unattended(), 1, "Can't locate installation files.\nMissing from {root}/dist: KBASE.ZIP, KMISC.ZIP\n",
     "Missing from {root}/dist: KBASE.ZIP, KMISC.ZIP"},
    {"DestinationIsAFile", [](const DemoSite& s) { WriteFile(s.Sub("dest"), "a file"); }, Unattended(), 1,
     "Destination path is invalid.\n{root}/dest is a file, not a directory.\n",
     "{root}/dest is a file, not a directory."},
    {"DestinationUnwritable", [](const DemoSite&) {}, {"--unattended", "--from", "dist", "--to", "/proc/1"}, 1,
     "Destination path is invalid.\n/proc/1 cannot be written: Operation not permitted\n",
     "/proc/1 cannot be written: Operation not permitted"},
    {"UpgradeWithoutInstallation", [](const DemoSite& s) { MakeDirs(s.Sub("dest")); }, Unattended({"--upgrade"}), 1,
     "Destination path is invalid.\n{root}/dest holds no readable kelvane.msg (no installation to upgrade).\n",
     "{root}/dest holds no readable kelvane.msg (no installation to upgrade)."},
    {"UpgradeOfNothing", [](const DemoSite&) {}, Unattended({"--upgrade"}), 1,
     "Destination path is invalid.\n{root}/dest does not exist.\n", "{root}/dest does not exist."},
    {"NoDisplay", [](const DemoSite&) {}, {}, 2, kNoDisplay, ""},
};

// Holds no state; the test body makes its own site, and does so after the skip, so a skipped row
// builds nothing.
class RunReportTest : public testing::TestWithParam<ReportCase> {};

TEST_P(RunReportTest, SaysWhatHappenedAndExitsWithItsStatus) {
  const ReportCase& c = GetParam();
#ifdef _WIN32
  // Linux's own devices and displays: /dev/full, /proc/1, and DISPLAY (Windows always has its desktop).
  const std::string_view name = c.name;
  // The rows are picked by name since ReportCase has no field for the platform. Renaming one of
  // them in the table means changing it here too, or it would run on Windows.
  if (name == "LogFileCannotBeWritten" || name == "DestinationUnwritable" || name == "NoDisplay")
    GTEST_SKIP() << "a case of Linux's devices and displays";
#endif
  // Each row gets a new site, so an archive deleted for one row is present again for the next.
  DemoSite site;
  c.prepare(site);
  const auto result = site.Run(SETUP_BINARY, c.args);
  EXPECT_EQ(result.exit_status, c.exit_status);
  EXPECT_EQ(result.err, Expand(c.err, site));
  const auto log = Lines(result.out);
  // The return is needed as well as the check: the lines below ask for the last line of a log that
  // has none here.
  if (c.last_log_line.empty()) {
    EXPECT_EQ(result.out, "");
    return;
  }
  // An assertion and not an expectation, because back() on an empty vector is undefined.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), Expand(c.last_log_line, site));
  // Every message is in the log too.
  for (const std::string& line : Lines(Expand(c.err, site))) {
    // The complaint about the log file itself is left out, so the test makes no claim on whether
    // the log holds it.
    if (!line.starts_with("Cannot write the log file")) {
      // Matches a whole line at any position; the order of the messages within the log is not
      // checked here.
      EXPECT_THAT(log, Contains(line));
    }
  }
}

// The row's name becomes the last part of the test's name, so names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Messages, RunReportTest, testing::ValuesIn(kReportCases),
                         [](const auto& info) { return info.param.name; });

TEST(RunLogTest, TheLogFileIsAppendedToWithAHeaderPerRun) {
  DemoSite site;
  WriteFile(site.Sub("setup.log"), "an earlier run\n");
  // A missing archive has the run refused early, which keeps its part of the log down to two known
  // messages.
  std::filesystem::remove(site.Sub("dist/KCTL.ZIP"));
  const auto refused =
      site.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", "dest", "--log", "setup.log"});
  EXPECT_EQ(refused.exit_status, 1);
  const auto lines = Lines(*ReadFile(site.Sub("setup.log")));
  // One earlier line, one header and two messages make four. It has to be an assertion because the
  // indexes 0 to 3 are used below.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "an earlier run");
  EXPECT_TRUE(lines[1].starts_with("=== 20")) << lines[1];
  // The header gives both directories in full although the command line named them relatively.
  // What lies between its checked start and this end is left open.
  EXPECT_TRUE(lines[1].ends_with(" setup 1.0: new installation from " + site.Sub("dist") + " to " + site.Sub("dest") +
                                 " ===")) << lines[1];
  EXPECT_EQ(lines[2], "Can't locate installation files.");
  EXPECT_EQ(lines[3], "Missing from " + site.Sub("dist") + ": KCTL.ZIP");
}

TEST(RunLogTest, AFailedRunsLogEndsWithInstallationAborted) {
  DemoSite site;
  // The four bytes in the middle are the signature that opens a zip entry, but only filler follows
  // them. The run therefore fails with status 3, whereas the empty KBASE.ZIP in the table above
  // merely costs a warning.
  WriteFile(site.Sub("dist/KDOC.ZIP"), std::string(100, 'x') + "PK\x03\x04" + std::string(100, 'x'));
  const auto result = site.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", "dest", "--log", "l.log"});
  EXPECT_EQ(result.exit_status, 3);
  const auto out = Lines(result.out);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), "Installation aborted.");
  const auto file = Lines(*ReadFile(site.Sub("l.log")));
  // The log file has its header line in addition to what standard output shows; with that first
  // line skipped, both must be equal line by line.
  EXPECT_EQ(std::vector<std::string>(file.begin() + 1, file.end()), out);
}

TEST(RunLogTest, HostPathsAreShownAsTheyAre) {
  DemoSite site;
  // The directory's name has Cyrillic letters and a space, and it travels as a single argument.
  const auto result = site.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", "цель BBS"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_THAT(Lines(result.out), Contains(site.Sub("цель BBS/KELVANE.CTL")));
  // Must follow the successful run above, which needs the archive.
  std::filesystem::remove(site.Sub("dist/KDOC.ZIP"));
  const auto refused = site.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", "другая"});
  EXPECT_EQ(refused.err, "Can't locate installation files.\nMissing from " + site.Sub("dist") + ": KDOC.ZIP\n");
  // An empty directory makes the program list each archive it insists on. KUTIL.ZIP is not among
  // the four, in line with the table, where its absence is only a warning.
  MakeDirs(site.Sub("дист"));
  const auto missing = site.Run(SETUP_BINARY, {"--unattended", "--from", "дист", "--to", "d"});
  EXPECT_EQ(missing.err, "Can't locate installation files.\nMissing from " + site.Sub("дист") +
                             ": KBASE.ZIP, KCTL.ZIP, KDOC.ZIP, KMISC.ZIP\n");
}

// These warnings leave the exit status at 0, unlike the ones raised while installing, which make
// it 4.
TEST(OptionWarningTest, ChangedValuesAndIgnoredOptionsAreSaidBeforeTheRun) {
  struct Case {
    std::vector<std::string> options;
    // All of standard error. It is empty for "Москва" because code page 866 has the Cyrillic
    // letters, while "ü" is missing from it and turns "Zürich" into "Z?rich". The name of 40
    // letters is cut to 36; the one with ";" is stored unchanged and only warned of.
    std::string err;
  } cases[] = {
      {{"--location", "Zürich"},
       "Warning: --location \"Zürich\": \"ü\" cannot be written in code page 866 and becomes \"?\"; stored as "
       "\"Z?rich\"\n"},
      {{"--sysop", "John ; DROP"},
       "Warning: --sysop \"John ; DROP\": the board reads \";\" as the start of a comment and sees only \"John\"; "
       "stored as \"John ; DROP\"\n"},
      {{"--bbs-name", std::string(40, 'B')},
       "Warning: --bbs-name \"" + std::string(40, 'B') + "\": it is longer than the 36 characters stored; stored as \"" +
           std::string(36, 'B') + "\"\n"},
      {{"--location", "Москва"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.front());
    DemoSite site;
    const auto result = site.Run(SETUP_BINARY, Unattended(c.options));
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.err, c.err);
  }
  DemoSite site;
  // The upgrade below needs an installation to work on, hence the assertion.
  ASSERT_EQ(site.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", "dest"}).exit_status, 0);
  // Three settings are passed, but the expected text complains of --port and --sysop alone;
  // --msg-lang is accepted without a word.
  const auto upgrade = site.Run(SETUP_BINARY, {"--unattended", "--upgrade", "--from", "dist", "--to", "dest", "--port",
                                               "3", "--msg-lang", "ru", "--sysop", "Me"});
  EXPECT_EQ(upgrade.exit_status, 0);
  EXPECT_EQ(upgrade.err,
            "Warning: --port is ignored: an upgrade keeps the installation's settings\n"
            "Warning: --sysop is ignored: an upgrade keeps the installation's settings\n");
}

// The board finds its own directory by kelvane.ctl's PATH line, a code page 866 line like the rest.
TEST(OptionWarningTest, TheDestinationIsWrittenInCodePage866AndWarnedOfWhereItCannotBe) {
  const struct Case {
    std::string to;
    // The five bytes are the five letters of "доска", one byte each, where UTF-8 takes two.
    std::string path_line;  // as code page 866 bytes; {dest} for the destination's directory
    std::string err;        // {dest} likewise, in UTF-8
  } cases[] = {
      {"доска", "PATH {dest}\xA4\xAE\xE1\xAA\xA0", ""},
      {"Zürich",  "PATH {dest}Z?rich",
       "Warning: --to \"{dest}Zürich\": \"ü\" cannot be written in code page 866 and becomes \"?\": the board "
       "cannot name its own directory; kelvane.ctl's PATH is \"{dest}Z?rich\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    DemoSite site;
    const auto result = site.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", c.to});
    // A directory that the control file cannot name exactly still counts as a success.
    EXPECT_EQ(result.exit_status, 0);
    // Has to end with the path separator, since the expected texts put the directory's name
    // straight after {dest}.
    const std::string parent = site.Sub("");
    EXPECT_EQ(result.err, ReplaceAll(c.err, "{dest}", parent));
    // A missing file becomes an empty text, so the search below fails as an ordinary expectation.
    const std::string control_file = ReadFile(site.Sub(c.to + "/KELVANE.CTL")).value_or("");
    // The line's comment follows the value after spaces.
    EXPECT_NE(control_file.find("\r\n" + ReplaceAll(c.path_line, "{dest}", Utf8ToCp866(parent)) + " "), std::string::npos);
    // A rollback writes no PATH line.
    EXPECT_THAT(site.Run(SETUP_BINARY, {"--unattended", "--rollback", "--to", c.to}).err, testing::Not(testing::HasSubstr("Warning")));
  }
}

}  // namespace
