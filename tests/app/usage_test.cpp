// The command line's own answers: usage errors (status 2, nothing touched), --help and --version.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/command_options.h"
#include "app_test_support.h"

namespace {

using app_testing::DemoSite;
using app_testing::Lines;
using testing::HasSubstr;
using testing::StartsWith;
using testing_support::ListTree;

// Runs the built setup programs in a scratch directory and checks their exit status, both output
// streams and, for errors and help, that the directory is left as it was. Bad command lines are
// rows of a table that one parameterized test walks, a fresh site for each row. The help and
// version answers have tests of their own, and one test calls the usage-text functions directly,
// without starting a program. To prove that nothing was touched, a listing of the scratch
// directory is taken before the run and compared with one taken after it.
struct UsageCase {
  std::string name;
  std::vector<std::string> args;
  std::string error;  ///< "{root}" stands for the scratch directory
};

// The message of a row is compared whole, so a reworded error in the program has to be changed
// here too. For example, "--port 9" must give exactly "invalid value '9' for --port (1 to 8)"
// after the "setup: " prefix. The first field becomes part of a test name, so it must be unique
// and hold only letters, digits and underscores.
const UsageCase kUsageCases[] = {
    {"UnknownOption", {"--unattended", "--to", "dest", "--colour", "blue"}, "unknown option '--colour'"},
    {"StrayArgument", {"--unattended", "dest"}, "unexpected argument 'dest'"},
    {"OptionsWithoutUnattended", {"--to", "dest", "--upgrade"}, "the options work only with --unattended"},
    {"MissingValue", {"--unattended", "--to", "dest", "--sysop"}, "option --sysop needs a value"},
    {"OptionWhereAValueBelongs", {"--unattended", "--to", "--upgrade"}, "option --to needs a value"},
    {"RepeatedOption", {"--unattended", "--to", "dest", "--to", "other"}, "option --to given twice"},
    {"FlagWithValue", {"--unattended", "--to", "dest", "--upgrade=yes"}, "option --upgrade takes no value"},
    {"PortOutOfRange", {"--unattended", "--to", "dest", "--port", "9"}, "invalid value '9' for --port (1 to 8)"},
    {"PortNotANumber", {"--unattended", "--to", "dest", "--port=two"}, "invalid value 'two' for --port (1 to 8)"},
    {"BaudNotListed",
     {"--unattended", "--to", "dest", "--baud", "14400"},
     "invalid value '14400' for --baud (1200 2400 4800 9600 19200 38400 57600 115200)"},
    {"GermanDocumentation",
     {"--unattended", "--to", "dest", "--doc-lang", "de"},
     "invalid value 'de' for --doc-lang (english or russian)"},
    {"UnknownMessageLanguage",
     {"--unattended", "--to", "dest", "--msg-lang", "french"},
     "invalid value 'french' for --msg-lang (english, russian or german)"},
    {"NoUserLanguage",
     {"--unattended", "--to", "dest", "--user-langs", ""},
     "invalid value '' for --user-langs (a comma-separated list of english, russian, german)"},
    {"EmptyUserLanguageItem",
     {"--unattended", "--to", "dest", "--user-langs", "en,,ru"},
     "invalid value 'en,,ru' for --user-langs (a comma-separated list of english, russian, german)"},
    {"LineBreakInText",
     {"--unattended", "--to", "dest", "--sysop", "Orrin\r\nPATH C:\\"},
     "invalid value for --sysop (text without control characters)"},
    {"EmptySource", {"--unattended", "--to", "dest", "--from", ""}, "invalid value '' for --from (a directory)"},
    {"LogInMissingDirectory",
     {"--unattended", "--to", "dest", "--log", "missing/run.log"},
     "cannot write the log file {root}/missing/run.log: No such file or directory"},
    {"ArgumentAfterTheEndOfOptions", {"--unattended", "--to", "dest", "--", "--upgrade"}, "unexpected argument '--upgrade'"},
    {"CheckWithOtherOptions", {"--check", "dist", "--to", "dest"}, "option --check takes no other option but --previous and --json"},
    {"PreviousWithoutCheck", {"--previous", "dist"}, "option --previous works only with --check"},
    {"DraftWithoutNew", {"--draft-update-script", "dist"}, "option --draft-update-script needs OLD and NEW"},
    {"DraftWithOtherOptions", {"--draft-update-script", "old", "dist", "--to", "dest"},
     "option --draft-update-script takes no other option"},
    {"CheckWithoutDirectory", {"--check", ""}, "invalid value '' for --check (a directory)"},
    {"LogIsADirectory", {"--unattended", "--to", "dest", "--log", "."}, "cannot write the log file {root}: Is a directory"},
    {"KeepBackupsNotANumber",
     {"--unattended", "--upgrade", "--to", "dest", "--keep-backups", "all"},
     "invalid value 'all' for --keep-backups (a number from 0 to 999)"},
    {"RollbackWithUpgrade", {"--unattended", "--rollback", "--upgrade", "--to", "dest"}, "--rollback takes only --to, --log, --dry-run and --json"},
    {"RollbackWithoutUnattended", {"--rollback", "--to", "dest"}, "the options work only with --unattended"},
    {"HistoryWithOtherOptions", {"--history", "--to", "dest", "--upgrade"}, "--history takes only --to and --json"},
    {"JsonOfARealRun", {"--unattended", "--to", "dest", "--json"}, "option --json works only with --check, --history and --dry-run"},
    {"JsonOfARollback", {"--unattended", "--rollback", "--to", "dest", "--json"},
     "option --json works only with --check, --history and --dry-run"},
    {"JsonOfADraft", {"--draft-update-script", "old", "dist", "--json"},
     "option --json works only with --check, --history and --dry-run"},
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of UsageCase. Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

// The fixture holds no state and serves only to bind the parameter type; the site is made in the
// test body.
class UsageErrorTest : public testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrorTest, ExitsWithStatusTwoAndTouchesNothing) {
  const UsageCase& c = GetParam();
  DemoSite site;
  // Taken after DemoSite has laid out its files and before the program starts, so any difference
  // later comes from the run.
  const auto before = ListTree(site.root());
  const auto result = site.Run(SETUP_BINARY, c.args);

  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(result.out, "");
  // The scratch directory differs from run to run, so the table writes it as "{root}" and the real
  // path is put in here, just before the comparison.
  const std::string error = testing_support::WithRoot(c.error, site.root());
  const auto lines = Lines(result.err);
  ASSERT_GE(lines.size(), 2u) << result.err;
  EXPECT_EQ(lines[0], "setup: " + error);
  // Only the start of the usage line is checked, unlike the error above it, so the list of options
  // can grow without touching this test.
  EXPECT_THAT(lines[1], StartsWith("Usage: setup "));
  EXPECT_EQ(ListTree(site.root()), before);
}

// The lambda names each instance after its row, so a failure reads ".../PortOutOfRange" instead of
// a bare index, and a single row can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(CommandLine, UsageErrorTest, testing::ValuesIn(kUsageCases),
                         [](const auto& info) { return info.param.name; });

TEST(CommandLineTest, HelpDescribesEveryOptionAndTouchesNothing) {
  DemoSite site;
  const auto before = ListTree(site.root());
  // The other options ask for an unattended run; --help has to win over them, which is why the
  // status is 0 and the tree must stay unchanged.
  const auto result = site.Run(SETUP_BINARY, {"--unattended", "--to", "dest", "--help"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.err, "");
  // The pattern asks for a line break, two spaces, the option and one more space. An option merely
  // mentioned in the text of another one therefore does not count as described.
  for (const char* option : {"--from DIR", "--to DIR", "--upgrade", "--doc-lang LANG", "--msg-lang LANG",
                             "--user-langs LIST", "--sysop TEXT", "--bbs-name TEXT", "--location TEXT", "--port N",
                             "--baud N", "--init-string TEXT", "--answer-string TEXT", "--log FILE", "--dry-run",
                             "--no-backup", "--keep-backups N", "--rollback", "--history"})
    EXPECT_THAT(result.out, HasSubstr(std::string("\n  ") + option + " ")) << option;
#ifdef _WIN32
  EXPECT_THAT(result.out, HasSubstr("destination (default: C:\\KELVANE)"));
  EXPECT_EQ(result.out.find("--text"), std::string::npos) << "the Windows build refuses it";
  // Being absent from the help is not enough: the option itself must be refused with the status of
  // a usage error.
  EXPECT_EQ(site.Run(SETUP_BINARY, {"--text"}).exit_status, 2);
#else
  EXPECT_THAT(result.out, HasSubstr("destination (default: $HOME/KELVANE)"));
  EXPECT_THAT(result.out, HasSubstr("\n  --text "));
#endif
  EXPECT_EQ(ListTree(site.root()), before);
}

// The help and the usage name --text where the build has the terminal's dialogs, and only there.
TEST(CommandLineTest, HelpNamesTheTerminalDialogsOnlyWhereTheBuildHasThem) {
  // The flag is a parameter of both functions, so either wording is tested on every platform,
  // whatever dialogs the build itself has.
  for (const bool terminal_dialogs : {true, false}) {
    SCOPED_TRACE(terminal_dialogs ? "with the terminal's dialogs" : "without them");
    for (const std::string& text : {HelpText("setup", terminal_dialogs), ShortUsage("setup", terminal_dialogs)}) {
      // Comparing the two truth values checks both directions at once: the option must be found
      // when the flag is true and must be missing when it is false.
      EXPECT_EQ(text.find("--text") != std::string::npos, terminal_dialogs) << text;
      EXPECT_THAT(text, HasSubstr("\n  or:  setup --unattended --rollback "));
    }
  }
}

// The two builds share the notice and differ in their name and in one extension: setup-reg also
// replaces REG, listed between FAQ and MSG.
TEST(CommandLineTest, VersionNamesTheUpgradeListOfEachBuild) {
  DemoSite site;
  // Starts with a space because the program's name is put in front of it, "setup" or "setup-reg".
  const std::string notice =
      " (Kelvane installation program) 1.0\n"
      "Copyright (C) 2026-2027 The Kelvane setup authors\n"
      "License MIT: <https://spdx.org/licenses/MIT.html>\n"
      "This is free software: you are free to change and redistribute it.\n"
      "There is NO WARRANTY, to the extent permitted by law.\n\n";
  const auto setup = site.Run(SETUP_BINARY, {"--version"});
  EXPECT_EQ(setup.exit_status, 0);
  EXPECT_EQ(setup.out, "setup" + notice + "An upgrade replaces: EXE DOC OVR FAQ MSG RES RUS GER ENG\n");
  const auto setup_reg = site.Run(SETUP_REG_BINARY, {"--version"});
  EXPECT_EQ(setup_reg.exit_status, 0);
  EXPECT_EQ(setup_reg.out, "setup-reg" + notice + "An upgrade replaces: EXE DOC OVR FAQ REG MSG RES RUS GER ENG\n");
}

// A distributor may ship the program under another file name; --version still names it.
TEST(CommandLineTest, VersionNamesTheProgramWhateverItsFileIsCalled) {
  DemoSite site;
  const std::filesystem::path original(SETUP_BINARY);
  // The extension is carried over from the built program, since Windows needs it to start the
  // copy; where there is none, the name is just "kelv-setup".
  const std::filesystem::path renamed = std::filesystem::path(site.root()) / ("kelv-setup" + original.extension().string());
  std::filesystem::copy_file(original, renamed);
  const auto result = site.Run(renamed.string(), {"--version"});
  EXPECT_EQ(result.exit_status, 0);
  // A name taken from the path the program was started by would begin with "kelv-setup" and fail
  // here.
  EXPECT_THAT(result.out, StartsWith("setup (Kelvane installation program) 1.0\n"));
}

}  // namespace
