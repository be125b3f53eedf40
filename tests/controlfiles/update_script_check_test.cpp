// The distributor's check of an update script: one faulty script per finding, each finding at
// its line, and a sound script without any.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "controlfiles/update_script_check.h"
#include "testing/dos_lines.h"

namespace {

// Lines count from 1, and 0 stands for a finding on the script as a whole, such as a missing
// version line. The fragment need only occur somewhere in the finding's text, so a row can quote
// just the part that matters to it.
struct Expected {
  int line;
  std::string fragment;
};

struct ScriptCase {
  std::string name;
  std::vector<std::string> lines;
  std::vector<Expected> findings;
  std::string release = "1.61";
};

const ScriptCase kScriptCases[] = {
    {"SoundScript",
     {"V 1.50", "! kelvane.ctl System NODES", "+ kelvane.ctl System MAXUSERS", "MAXUSERS 250 ; most users",
      "; callers beyond it", "V 1.55", "+A areas.ctl Area ACCESS", "ACCESS 10", "V 1.60", "% kelvane.ctl Modem HANGUP",
      "HANGUP ATH0|", "", "V 1.61"},
     {}},
    {"VersionsOutOfOrder",
     {"V 1.55", "! kelvane.ctl System NODES", "V 1.50", "! kelvane.ctl System BAUD", "V 1.61"},
     {{3, "version 1.50 does not come after 1.55 (line 1)"}}},
    {"RepeatedVersion", {"V 1.61", "! a.ctl S K", "V 1.61"}, {{3, "version 1.61 does not come after 1.61"}}},
    {"LastVersionNotTheRelease",
     {"V 1.50", "! kelvane.ctl System NODES", "V 1.60"},
     {{3, "the last version line names 1.60, not the release 1.61"}}},
    {"NoVersionLine", {"! kelvane.ctl System NODES"},
     {{1, "instruction before the first version line"}, {0, "no version line"}}},
    {"InstructionBeforeFirstVersion",
     {"! kelvane.ctl System NODES", "V 1.61"},
     {{1, "instruction before the first version line: it is applied only to installations whose release reads as empty"}}},
    {"LongFileName",
     {"V 1.61", "! kelvanesystem.ctl System NODES"},
     {{2, "file name 'kelvanesystem.ctl' is longer than 12 characters; it is read as 'kelvanesyste'"}}},
    {"LongSection",
     {"V 1.61", "! kelvane.ctl AVeryLongSectionNameThatGoesOnAndOn NODES"},
     {{2, "section 'AVeryLongSectionNameThatGoesOnAndOn' is longer than 30 characters; it is cut to "
          "'AVeryLongSectionNameThatGoesOn'"}}},
    {"LongKey",
     {"V 1.61", "! kelvane.ctl System MAXIMUM_NUMBER_OF_USERS_ON_THE_BOARD"},
     {{2, "key 'MAXIMUM_NUMBER_OF_USERS_ON_THE_BOARD' is longer than 30 characters"}}},
    {"RefusedFileName",
     {"V 1.61", "! ../etc.ctl System NODES"},
     {{2, "the control file name '../etc.ctl' is not a plain file name; the instruction is not applied"}}},
    {"TemporaryFileName",
     {"V 1.61", "! INSTALL.TMP System NODES"},
     {{2, "'INSTALL.TMP' is not a plain file name"}}},
    {"UnknownOperatorMark",
     {"V 1.61", "+a kelvane.ctl System MAXUSERS", "MAXUSERS 250"},
     {{2, "operator '+a' has an unknown mark; it is read as '+'"}}},
    {"OperatorCutToAll",
     {"V 1.61", "!AX kelvane.ctl System NODES"},
     {{2, "operator '!AX' has an unknown mark; it is read as '!A'"}}},
    {"AddWithEmptyBlock",
     {"V 1.61", "+ kelvane.ctl System MAXUSERS", "! kelvane.ctl System NODES"},
     {{2, "instruction with an empty block: there is nothing to add"}}},
    {"ReplaceWithEmptyBlockAtTheEnd",
     {"V 1.61", "% kelvane.ctl Modem HANGUP"},
     {{2, "instruction with an empty block: there is nothing to put in place"}}},
    {"BlockAfterDelete",
     {"V 1.61", "! kelvane.ctl System NODES", "NODES 4 ; lines", "; a comment", "V 1.62"},
     {{3, "text after the delete instruction on line 2 is passed over"},
      {5, "the last version line names 1.62, not the release 1.61"}}},
    {"IndentedOperatorInBlock",
     {"V 1.61", "+ kelvane.ctl System MAXUSERS", "MAXUSERS 250", "  ! kelvane.ctl System NODES"},
     {{4, "indented instruction '!' is block text of the instruction on line 2"}}},
    {"IndentedInstructionOutsideABlockIsAnInstruction",
     {"V 1.61", "! kelvane.ctl System NODES", "  +x kelvane.ctl System MAXUSERS", "MAXUSERS 250"},
     {{3, "operator '+x' has an unknown mark"}}},
    {"UnknownReleaseSkipsTheLastVersionCheck", {"V 1.50", "! kelvane.ctl System NODES"}, {}, ""},
};

// GoogleTest finds this by its name and prints the case name in failure messages; without it the
// struct would be shown as raw bytes.
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class UpdateScriptCheckTest : public testing::TestWithParam<ScriptCase> {};

// The findings are matched one to one by position, so an extra, missing or reordered finding fails
// the case.
TEST_P(UpdateScriptCheckTest, ReportsEachFindingAtItsLine) {
  const ScriptCase& c = GetParam();
  CheckFindings findings;
  CheckUpdateScript(testing_support::DosLines(c.lines), "KBASE.ZIP/kelvane.upd", c.release, findings);
  // This must be an ASSERT, because the loop below indexes both lists with the same i. The message
  // shows the first finding, and front() is reached only when there is one.
  ASSERT_EQ(findings.size(), c.findings.size()) << (findings.empty() ? "" : FormatFinding(findings.front()));
  for (std::size_t i = 0; i < findings.size(); ++i) {
    EXPECT_EQ(findings[i].line, c.findings[i].line) << FormatFinding(findings[i]);
    // No row of the table expects an error, not even those with refused file names; errors have
    // their own test below.
    EXPECT_EQ(findings[i].severity, CheckFinding::kWarning);
    EXPECT_NE(findings[i].text.find(c.findings[i].fragment), std::string::npos) << FormatFinding(findings[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, UpdateScriptCheckTest, testing::ValuesIn(kScriptCases),
                         [](const auto& info) { return info.param.name; });

// An instruction on a file the upgrade never edits is an error: the program's own files by their
// names, other files by what the distribution says of them.
TEST(UpdateScriptCheckTest, FilesThatAreNoControlFilesAreErrors) {
  // The first four rows are refused by name alone, in either letter case, and the last one only
  // because the callback has something to say about users.dat. The text is compared in full here,
  // not by a fragment.
  const struct {
    std::string instruction;
    std::string text;
  } cases[] = {
      {"+ setup.his System EVIL", "'setup.his' is a file of the setup program's own; the instruction is not applied"},
      {"! SETUP.SEL S K", "'SETUP.SEL' is a file of the setup program's own; the instruction is not applied"},
      {"% setup.lck S K", "'setup.lck' is a file of the setup program's own; the instruction is not applied"},
      {"! SetupBak S K", "'SetupBak' is a file of the setup program's own; the instruction is not applied"},
      {"! users.dat X Y", "'users.dat' is not a control file: installed from KBASE.ZIP"},
  };
  // A non-empty answer is the reason why the file is no control file, and it ends up after the
  // colon in the finding's text. An empty answer raises no objection.
  const auto not_a_control_file = [](std::string_view name) {
    return name == "users.dat" ? std::string("installed from KBASE.ZIP") : std::string();
  };
  for (const auto& c : cases) {
    CheckFindings findings;
    std::vector<std::string> lines = {"V 1.61", c.instruction};
    // An add or replace without a block would bring a second finding, and so would text after a
    // delete. Only the first two kinds therefore get a block line, which keeps the count at one.
    if (c.instruction[0] != '!') lines.push_back("EVIL 1");
    CheckUpdateScript(testing_support::DosLines(lines), "KBASE.ZIP/kelvane.upd", "1.61", findings, not_a_control_file);
    ASSERT_EQ(findings.size(), 1u) << c.instruction;
    EXPECT_EQ(findings[0].severity, CheckFinding::kError) << c.instruction;
    EXPECT_EQ(findings[0].line, 2) << c.instruction;
    EXPECT_EQ(findings[0].text, c.text);
  }
}

// V 1.60 and V 1.61 make two version lines, and the delete and the add make two instructions; the
// block line L 1 counts as neither.
TEST(UpdateScriptCheckTest, CountsVersionLinesAndInstructions) {
  CheckFindings findings;
  const UpdateScriptSummary summary = CheckUpdateScript(
      testing_support::DosLines({"V 1.60", "! a.ctl S K", "+ a.ctl S L", "L 1", "V 1.61"}), "x", "1.61", findings);
  EXPECT_EQ(summary.version_lines, 2);
  EXPECT_EQ(summary.instructions, 2);
}

TEST(UpdateScriptCheckTest, FindingsPrintAsCompilersPrintThem) {
  EXPECT_EQ(FormatFinding({"KBASE.ZIP/kelvane.upd", 12, CheckFinding::kWarning, "text"}),
            "KBASE.ZIP/kelvane.upd:12: warning: text");
  EXPECT_EQ(FormatFinding({"KDOC.ZIP", 0, CheckFinding::kError, "missing"}), "KDOC.ZIP: error: missing");
}

TEST(ReleaseOrderTest, ComparesTheNumberThenTheFraction) {
  EXPECT_TRUE(ReleaseComesBefore("1.50", "1.55"));
  EXPECT_TRUE(ReleaseComesBefore("1.55", "1.6"));
  EXPECT_TRUE(ReleaseComesBefore("9.99", "10.0"));
  EXPECT_FALSE(ReleaseComesBefore("1.61", "1.61"));
  EXPECT_FALSE(ReleaseComesBefore("2.0", "1.99"));
}

}  // namespace
