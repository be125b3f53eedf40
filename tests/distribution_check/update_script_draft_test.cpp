// setup --draft-update-script: the draft between two of the demo's releases, carried out by the
// upgrade's interpreter on the older release's control files, gives the newer release's sections
// and keys.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/scratch_installation.h"
#include "controlfiles/dos_text.h"
#include "controlfiles/update_script.h"
#include "demo/demo_control_files.h"
#include "demo/demo_distribution.h"
#include "distribution_check/control_file_outline.h"
#include "distribution_check/distribution_draft.h"
#include "distribution_check/update_script_draft.h"
#include "host/file_system.h"
#include "testing/test_support.h"
#include "testing/zip_fixture.h"

namespace {

using testing_support::ScopedTempDir;

// The English control files a release ships, under the names a board gives them.
BoardControlFiles ShippedControlFiles(const std::string& release) {
  BoardControlFiles files;
  for (const DemoArchive& archive : DemoDistribution(release)) {
    // The other archives hold no control files for this purpose.
    if (archive.name != "KCTL.ZIP") continue;
    for (const ZipMember& member : archive.members) {
      // The last character of a member's name tells the language, and 1 is English. The Russian
      // KELVANE.CT0, for example, is left out here.
      if (!member.name.ends_with("1")) continue;
      // Swaps the language digit for an L: KELVANE.CT1 becomes KELVANE.CTL.
      const std::string name = member.name.substr(0, member.name.size() - 1) + "L";
      // The name serves both as the key, by which two releases' files are matched, and as the file
      // name written to the board.
      files[name] = {name, member.contents};
    }
  }
  return files;
}

// Carries out Draft with the upgrade's interpreter on the control files in Board, as an upgrade
// of a board of the release before does.
void ApplyDraft(const std::string& board, const std::string& draft) {
  testing_support::WriteFile(board + testing_support::OnHost("/kelvane.upd"), draft);
  // Instructions name their files without a directory, as in "+ kelvane.ctl", so the interpreter
  // must run from within the board. The change holds for the whole process and is not undone here.
  // A failed ASSERT leaves only this helper; the calling test goes on and reports its own
  // failures.
  ASSERT_TRUE(host::ChangeDirectory(board));
  ASSERT_TRUE(RunUpdateScript("kelvane.upd", "", false, {}));
}

// Carries out Draft with the upgrade's interpreter on Old's files and compares the outcome with
// New's files, which an upgrade places where the board has none.
void ExpectDraftCarries(const std::string& older, const std::string& newer) {
  // Adds the pair of releases to every failure below, since one test runs this helper for several
  // pairs.
  SCOPED_TRACE(older + " -> " + newer);
  const BoardControlFiles old_files = ShippedControlFiles(older);
  const BoardControlFiles new_files = ShippedControlFiles(newer);
  const std::string draft = DraftUpdateScript(older, newer, old_files, new_files);
  // The draft has to close with the newer release's version line. Without it the rest of the
  // comparison would say little, so the helper ends here.
  ASSERT_TRUE(draft.ends_with("V " + newer + "\r\n")) << draft;

  ScopedTempDir board;
  // The board starts with the older release's files alone; files that come with the newer one are
  // not placed.
  for (const auto& [key, file] : old_files) testing_support::WriteFile(board.Sub(file.name), file.bytes);
  ApplyDraft(board.path(), draft);
  // An upgrade run again over a board that reads as the older release changes nothing more.
  std::map<std::string, std::optional<std::string>> once;
  // Keeps the bytes of each file after the first run. A file that cannot be read is kept as an
  // empty optional, so its appearance or disappearance in the second run would count as a
  // difference too.
  for (const auto& [key, file] : old_files) once[file.name] = testing_support::ReadFile(board.Sub(file.name));
  ApplyDraft(board.path(), draft);
  for (const auto& [name, bytes] : once) EXPECT_EQ(testing_support::ReadFile(board.Sub(name)), bytes) << name << "\n" << draft;

  for (const auto& [key, file] : new_files) {
    // A file that is new in the later release has no counterpart on this board, and the draft is
    // not expected to create it.
    if (!old_files.contains(key)) continue;
    // Read under the older release's name, which is the one the file was written with; the key
    // only joins the two sets.
    const std::optional<std::string> upgraded = testing_support::ReadFile(board.Sub(old_files.at(key).name));
    ASSERT_TRUE(upgraded);
    // Outlines are compared instead of bytes because an upgraded file may rightly differ from the
    // shipped one, for instance in a comment the draft leaves alone to protect the board's value.
    const ControlFileOutline expected = OutlineOf(file.bytes);
    const ControlFileOutline got = OutlineOf(*upgraded);
    EXPECT_EQ(got.keys, expected.keys) << key << "\n" << draft;
    EXPECT_EQ(got.sections, expected.sections) << key << "\n" << draft;
  }
}

TEST(UpdateScriptDraftTest, CarriesEachDemoReleaseToTheNext) {
  const std::string releases[] = {"1.30", "1.40", "1.50", "1.55", "1.60", "1.61"};
  // Pairs each release with its neighbour, five pairs for the six releases; i + 1 in the condition
  // keeps the last index from reaching past the end.
  for (std::size_t i = 0; i + 1 < std::size(releases); ++i) ExpectDraftCarries(releases[i], releases[i + 1]);
}

TEST(UpdateScriptDraftTest, CarriesRandomPairsOfReleases) {
  // Must stay in ascending order of release, because positions in this array decide which of two
  // picks is the older.
  const std::string releases[] = {"1.2", "1.39", "1.40", "1.45", "1.50", "1.52", "1.55", "1.58", "1.60", "1.61", "2.0"};
  // The fixed seed repeats the same picks on each run with the same standard library, so a failing
  // pair can be reproduced.
  std::mt19937 random(26);
  // Both bounds are inclusive, hence the size less one.
  std::uniform_int_distribution<std::size_t> pick(0, std::size(releases) - 1);
  for (int round = 0; round < 12; ++round) {
    std::size_t a = pick(random), b = pick(random);
    // Equal picks are dropped without a replacement, so twelve rounds test at most twelve pairs.
    if (a == b) continue;
    if (a > b) std::swap(a, b);
    ExpectDraftCarries(releases[a], releases[b]);
  }
}

TEST(UpdateScriptDraftTest, RemarksSitWhereTheInterpreterIgnoresThem) {
  const std::string draft = DraftUpdateScript("1.50", "1.61", ShippedControlFiles("1.50"), ShippedControlFiles("1.61"));
  // The remark shares the line with its instruction, behind a semicolon, and the key's own text
  // follows on the next line. A remark on a line between them would become part of the inserted
  // text.
  EXPECT_NE(draft.find("+ kelvane.ctl SYSTEM MAXUSERS ; adds MAXUSERS to [SYSTEM]\r\nMAXUSERS"), std::string::npos)
      << draft;
  EXPECT_NE(draft.find("! kelvane.ctl SYSTEM NODES ; deletes NODES from [SYSTEM]\r\n"), std::string::npos) << draft;
  EXPECT_NE(draft.find("+A areas.ctl AREA ACCESS ; adds ACCESS to [AREA]\r\n"), std::string::npos) << draft;
  EXPECT_NE(draft.find("; NETMAIL.CTL is new in 1.61"), std::string::npos) << draft;
  // No remark line follows the first instruction: there it would be block text.
  const std::size_t first = draft.find("\r\n!");
  ASSERT_NE(first, std::string::npos);
  std::size_t next = first;
  // Starting one past the last hit moves the search on, so the loop ends when no further line
  // begins with a semicolon.
  while ((next = draft.find("\r\n;", next + 1)) != std::string::npos) {
    const std::size_t line_end = draft.find("\r\n", next + 2);
    // The line starts two characters behind the hit, after the CR and LF. With a hit at 100 and
    // the next line end at 130, it runs from 102 for 28 characters.
    const std::string line = draft.substr(next + 2, line_end - next - 2);
    EXPECT_NE(line.find("; callers beyond it"), std::string::npos) << "remark among the instructions: " << line;
  }
}

// Equality with the English draft also shows that the other languages' control files add no
// instructions or remarks as long as they bring no key of their own. The last test covers the case
// where one does.
TEST(UpdateScriptDraftTest, TheDraftOfTwoDistributionsIsTheDraftOfTheirShippedFiles) {
  ScopedTempDir dir;
  for (const auto& [name, release] : {std::pair{"old", "1.50"}, std::pair{"new", "1.61"}}) {
    testing_support::MakeDirs(dir.Sub(name));
    for (const DemoArchive& archive : DemoDistribution(release))
      testing_support::WriteArchive(dir.Sub(name) + testing_support::OnHost("/" + std::string(archive.name)), archive.members);
  }
  const DistributionDraft draft = DraftFromDistributions(dir.Sub("old"), dir.Sub("new"), UnattendedScratchRun(kStandardUpgradeList));
  // Checked first so that a failed draft shows its reason next to the mismatch in the script.
  EXPECT_EQ(draft.error, "");
  EXPECT_EQ(draft.script, DraftUpdateScript("1.50", "1.61", ShippedControlFiles("1.50"), ShippedControlFiles("1.61")));
}

// A release's change to KELVANE.CTL, a board of the older release with the sysop's own values,
// and what that board holds after the draft is applied to it twice.
struct DraftRuleCase {
  std::string name;
  // Whole contents of the one control file as the older and the newer release ship it; the draft
  // is made from these two and never sees the board.
  std::string old_file, new_file;
  // Differs from old_file in its values, which makes it visible whether a value was kept or reset
  // to a shipped one.
  std::string board;
  std::vector<std::string> board_lines;  ///< each once in the board afterwards
  std::string remark;                    ///< in the remarks at the top of the draft; empty: none asked
};

void PrintTo(const DraftRuleCase& c, std::ostream* os) { *os << c.name; }

// In the first case the releases ship NODES 2 and PORT 2 while the board has 4 and 3; those must
// survive, and [Events] with its key must be there once although the draft runs twice. In the
// renamed case the added [Modems] brings PORT 2, so the board's PORT 3 under [Modem] still counts
// once.
const DraftRuleCase kDraftRuleCases[] = {
    {"ANewSectionGoesInOnce", "[System]\r\nNODES 2\r\n[Modem]\r\nPORT 2\r\n",
     "[System]\r\nNODES 2\r\n[Modem]\r\nPORT 2\r\n[Events]\r\nPACK 03:00\r\n",
     "[System]\r\nNODES 4\r\n[Modem]\r\nPORT 3\r\n", {"NODES 4", "PORT 3", "[Events]", "PACK 03:00"}, ""},
    {"ACommentChangeKeepsTheValue", "[System]\r\nMAXUSERS 100 ; old\r\nNODES 2\r\n",
     "[System]\r\nMAXUSERS 100 ; new\r\nNODES 2\r\n", "[System]\r\nMAXUSERS 500 ; old\r\nNODES 2\r\n",
     {"MAXUSERS 500 ; old"},
     "kelvane.ctl: the comment of MAXUSERS in [SYSTEM] changed; an instruction that changes it would reset the board's "
     "value, so it is left as it is"},
    {"ARenamedSectionKeepsTheBoardsValues",
     "[System]\r\nNODES 2\r\n[Modem]\r\nPORT 2\r\nBAUDRATE 19200\r\nINITSTRING ATZ|\r\n",
     "[System]\r\nNODES 2\r\n[Modems]\r\nPORT 2\r\nBAUDRATE 19200\r\nINITSTRING ATZ|\r\n",
     "[System]\r\nNODES 2\r\n[Modem]\r\nPORT 3\r\nBAUDRATE 38400\r\nINITSTRING ATZ0|\r\n",
     {"[Modem]", "PORT 3", "BAUDRATE 38400", "INITSTRING ATZ0|", "[Modems]"},
     "kelvane.ctl: [MODEM] is renamed [MODEMS]; no instruction renames a section, so the draft adds [MODEMS] with the new "
     "release's values and leaves [MODEM] with the board's: carry PORT, BAUDRATE, INITSTRING over by hand"},
};

class DraftRuleTest : public testing::TestWithParam<DraftRuleCase> {};

TEST_P(DraftRuleTest, TheDraftAppliedTwiceKeepsTheBoardsValues) {
  const DraftRuleCase& c = GetParam();
  // The key is in capitals and the name in lower case; the name is the one the board's file is
  // written under below.
  const std::string draft = DraftUpdateScript("1.0", "1.1", {{"KELVANE.CTL", {"kelvane.ctl", c.old_file}}},
                                              {{"KELVANE.CTL", {"kelvane.ctl", c.new_file}}});
  ScopedTempDir board;
  testing_support::WriteFile(board.Sub("kelvane.ctl"), c.board);
  ApplyDraft(board.path(), draft);
  const std::optional<std::string> once = testing_support::ReadFile(board.Sub("kelvane.ctl"));
  ApplyDraft(board.path(), draft);
  const std::optional<std::string> twice = testing_support::ReadFile(board.Sub("kelvane.ctl"));
  // Both reads are dereferenced from here on, so a missing file has to end the test.
  ASSERT_TRUE(once && twice);
  EXPECT_EQ(*twice, *once) << draft;
  const std::vector<std::string> lines = SplitDosLines(*once);
  // Whole lines are counted: 0 means that a value was lost or a section not added, 2 that text was
  // inserted twice.
  for (const std::string& line : c.board_lines)
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line << "\n" << *once << "\n" << draft;
  if (!c.remark.empty()) {
    const std::size_t remark = draft.find("; " + c.remark + "\r\n");
    EXPECT_NE(remark, std::string::npos) << draft;
    // A draft without any + instruction gives npos here, the largest value, so the comparison then
    // holds for every remark that was found.
    EXPECT_LT(remark, draft.find("\r\n+")) << "the remark must stand above every instruction\n" << draft;
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, DraftRuleTest, testing::ValuesIn(kDraftRuleCases),
                         [](const auto& info) { return info.param.name; });

TEST(UpdateScriptDraftTest, AKeyOnlyOneLanguageShipsIsDraftedWithARemarkNamingIt) {
  ScopedTempDir dir;
  for (const auto& [name, release] : {std::pair{"old", "1.50"}, std::pair{"new", "1.61"}}) {
    testing_support::MakeDirs(dir.Sub(name));
    // Taken by value because the loop edits the members before writing them.
    for (DemoArchive archive : DemoDistribution(release)) {
      // Only the newer release's Russian file is changed. The 7 characters of "[Modem]" are
      // replaced by a MAXNODES line followed by "[Modem]" again, which makes the key the last one
      // of the section before it, [SYSTEM].
      for (ZipMember& member : archive.members)
        if (std::string_view(name) == "new" && member.name == "KELVANE.CT0")
          member.contents.replace(member.contents.find("[Modem]"), 7, "MAXNODES     4\r\n[Modem]");
      testing_support::WriteArchive(dir.Sub(name) + testing_support::OnHost("/" + std::string(archive.name)), archive.members);
    }
  }
  const DistributionDraft draft = DraftFromDistributions(dir.Sub("old"), dir.Sub("new"), UnattendedScratchRun(kStandardUpgradeList));
  ASSERT_EQ(draft.error, "");
  // Serves as the yardstick for the English share of the merged script. The last check takes it
  // from the first "!A" up to the final version line, which is cut off because in the merged
  // script the Russian instruction stands between the two.
  const std::string english = DraftUpdateScript("1.50", "1.61", ShippedControlFiles("1.50"), ShippedControlFiles("1.61"));
  const std::size_t remark = draft.script.find("; The instructions after those of the first language carry what only the Russian "
                                               "control files (*.CT0) of 1.61 add;\r\n");
  EXPECT_NE(remark, std::string::npos) << draft.script;
  // The remark has to come before the first instruction, since a remark line after it would be
  // read as block text.
  EXPECT_LT(remark, draft.script.find("\r\n!")) << draft.script;
  // The Russian addition comes after all English instructions and directly before the single
  // closing version line.
  EXPECT_TRUE(draft.script.ends_with("+ kelvane.ctl SYSTEM MAXNODES ; adds MAXNODES to [SYSTEM]\r\nMAXNODES     4\r\nV 1.61\r\n"))
      << draft.script;
  // The English part is the English draft.
  EXPECT_NE(draft.script.find(english.substr(english.find("!A"), english.rfind("V 1.61") - english.find("!A"))), std::string::npos);
}

}  // namespace
