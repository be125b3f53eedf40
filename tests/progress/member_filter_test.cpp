/*
 * Runs FilterMember over a table of stage, language, mode and archive name, and checks two results
 * of each call: the verdict and the name left in the BoundedString that was passed in. A few
 * control files are placed in a temporary destination first, because on an upgrade the verdict on
 * CTL and KEL members depends on what is already installed. The second test checks the wildcard
 * patterns that StageSpecifications gives for a stage and language. The patterns are the coarse
 * choice and FilterMember the fine one, so both must agree on the language digit.
 */
#include "progress/member_filter.h"

#include <gtest/gtest.h>

#include "testing/test_support.h"

namespace {

using testing_support::ScopedTempDir;
using testing_support::WriteFile;

// Fill the upgrade column of the table, so that a row reads as a mode rather than a bare true or
// false.
constexpr bool kNew = false, kUpgrade = true;

// With every language on by default, only the rows about LNG files have to set this. The order is
// English, Russian, German, so {true, true, false} means that German was not chosen.
struct Languages {
  bool english = true, russian = true, german = true;
};

// One call of FilterMember and its two results. The name afterwards is given for rejected members
// too, because a member can be renamed first and refused later: MAIN.MN1 on an upgrade ends as
// MAIN.MNU with keep false. The fields are filled by position, so a row that sets languages must
// also spell out the list before it.
struct Case {
  InstallStage stage;
  int language;
  bool upgrade;
  std::string name;
  bool keep;
  std::string installed;  // the name afterwards
  UpgradeList list = kStandardUpgradeList;
  Languages languages = {};
};

// 76 + 4 = 80 characters just fill the BoundedString<80> of the loop, so the digit at index 79
// survives and is replaced by the U of MNU. One character more and the digit is lost, which turns
// the verdict round.
const std::string kLong80 = std::string(76, 'X') + ".MN1";
const std::string kLong81 = std::string(77, 'X') + ".MN1";  // cut to "...X.MN": no digit left

TEST(MemberFilterTest, FollowsTheRuleBookOfEveryStage) {
  ScopedTempDir dest;
  // What counts as installed for the upgrade rows. KPACK.CTL exists only under UTIL and TEXT.CTL
  // only under TXTFILE, so each is refused in its own stage, while KPACK.CTL is still accepted in
  // the base stage. A file added here can change the expected verdict of CTL and KEL rows.
  testing_support::MakeDirs(dest.Sub("UTIL"));
  testing_support::MakeDirs(dest.Sub("TXTFILE"));
  for (const char* present : {"MAIN.CTL", "AREAS.KEL", "SYSTEM.CTL", "UTIL/KPACK.CTL", "TXTFILE/TEXT.CTL"})
    WriteFile(dest.Sub(present), "x");

  // Three patterns run through the rows. Renaming replaces only the last character, with a
  // capital, so main.mn1 becomes main.mnU. A member whose digit or extension does not fit keeps
  // its name. Letter case counts for the literal names, so german.lng passes with German switched
  // off, but not for the search in the destination: main.ctl is refused because MAIN.CTL is there.
  const Case cases[] = {
      // Menus: the digit of the stage language, renamed to MNU; an upgrade places none.
      {stMenus, kEnglish, kNew, "MAIN.MN1", true, "MAIN.MNU"},
      {stMenus, kEnglish, kNew, "main.mn1", true, "main.mnU"},
      {stMenus, kEnglish, kNew, "MAIN.MN0", false, "MAIN.MN0"},
      {stMenus, kEnglish, kNew, "MAINMN1", false, "MAINMN1"},
      {stMenus, kEnglish, kNew, kLong80, true, kLong80.substr(0, 79) + "U"},
      {stMenus, kEnglish, kNew, kLong81, false, kLong81.substr(0, 80)},
      {stMenus, kEnglish, kUpgrade, "MAIN.MN1", false, "MAIN.MNU"},
      // Language texts.
      {stLangText, kRussian, kNew, "WELCOME.AN0", true, "WELCOME.ANS"},
      {stLangText, kRussian, kNew, "WELCOME.AS0", true, "WELCOME.ASC"},
      {stLangText, kRussian, kNew, "WELCOME.AV0", true, "WELCOME.AVT"},
      {stLangText, kRussian, kNew, "BULLET.TR0", true, "BULLET.TRS"},
      {stLangText, kRussian, kNew, "WELCOME.AX0", false, "WELCOME.AX0"},
      {stLangText, kRussian, kNew, "WELCOME.AN1", false, "WELCOME.AN1"},
      {stLangText, kRussian, kUpgrade, "WELCOME.AN0", false, "WELCOME.ANS"},
      // Base: everything but UPD and the files of languages not chosen; literal names exact.
      {stBase, kEnglish, kNew, "GERMAN.LNG", false, "GERMAN.LNG", kStandardUpgradeList, {true, true, false}},
      {stBase, kEnglish, kNew, "german.lng", true, "german.lng", kStandardUpgradeList, {true, true, false}},
      {stBase, kEnglish, kNew, "ENGLISH.LNG", true, "ENGLISH.LNG", kStandardUpgradeList, {true, true, false}},
      {stBase, kEnglish, kNew, "RUSSIAN.LNG", false, "RUSSIAN.LNG", kStandardUpgradeList, {true, false, true}},
      {stBase, kEnglish, kNew, "SETUP.UPD", false, "SETUP.UPD"},
      {stBase, kEnglish, kNew, "setup.upd", false, "setup.upd"},
      {stBase, kEnglish, kNew, "MAIN.EXE", true, "MAIN.EXE"},
      {stBase, kEnglish, kNew, "USERS.DAT", true, "USERS.DAT"},
      {stBase, kEnglish, kNew, "AREAS.KEL", true, "AREAS.KEL"},
      {stBase, kEnglish, kNew, "MAIN.CTL", true, "MAIN.CTL"},
      {stBase, kEnglish, kNew, "BBSDATA", true, "BBSDATA"},
      // Base upgrade: the list, UPD, and CTL or KEL files the destination lacks.
      {stBase, kEnglish, kUpgrade, "MAIN.EXE", true, "MAIN.EXE"},
      {stBase, kEnglish, kUpgrade, "kelvane.msg", true, "kelvane.msg"},
      {stBase, kEnglish, kUpgrade, "KELVANE.RUS", true, "KELVANE.RUS"},
      {stBase, kEnglish, kUpgrade, "SETUP.UPD", true, "SETUP.UPD"},
      {stBase, kEnglish, kUpgrade, "USERS.DAT", false, "USERS.DAT"},
      {stBase, kEnglish, kUpgrade, "ENGLISH.LNG", false, "ENGLISH.LNG"},
      {stBase, kEnglish, kUpgrade, "MAIN.CTL", false, "MAIN.CTL"},
      {stBase, kEnglish, kUpgrade, "main.ctl", false, "main.ctl"},
      {stBase, kEnglish, kUpgrade, "NEW.CTL", true, "NEW.CTL"},
      {stBase, kEnglish, kUpgrade, "KPACK.CTL", true, "KPACK.CTL"},
      {stBase, kEnglish, kUpgrade, "AREAS.KEL", false, "AREAS.KEL"},
      {stBase, kEnglish, kUpgrade, "NEW.KEL", true, "NEW.KEL"},
      {stBase, kEnglish, kUpgrade, "ORDER.REG", false, "ORDER.REG"},
      {stBase, kEnglish, kUpgrade, "ORDER.REG", true, "ORDER.REG", kRegUpgradeList},
      // Common texts: the three logo files by their exact names.
      {stCommonText, kGerman, kNew, "LOGO.ANS", true, "LOGO.ANS"},
      {stCommonText, kGerman, kNew, "LOGO.ASC", true, "LOGO.ASC"},
      {stCommonText, kGerman, kNew, "LOGO.AVT", true, "LOGO.AVT"},
      {stCommonText, kGerman, kNew, "LOGO.TXT", false, "LOGO.TXT"},
      {stCommonText, kGerman, kNew, "logo.ans", false, "logo.ans"},
      {stCommonText, kGerman, kUpgrade, "LOGO.ANS", false, "LOGO.ANS"},
      {stCommonText, kGerman, kUpgrade, "LOGO.DOC", true, "LOGO.DOC"},
      // CTL files are looked for where the stage places them.
      {stCommonText, kGerman, kUpgrade, "NEW.CTL", true, "NEW.CTL"},
      {stCommonText, kGerman, kUpgrade, "MAIN.CTL", true, "MAIN.CTL"},
      {stCommonText, kGerman, kUpgrade, "TEXT.CTL", false, "TEXT.CTL"},
      {stCommonText, kGerman, kUpgrade, "text.ctl", false, "text.ctl"},
      // Utilities.
      {stUtil, kGerman, kNew, "TOOL.CFG", true, "TOOL.CFG"},
      {stUtil, kGerman, kNew, "TOOL.UPD", false, "TOOL.UPD"},
      {stUtil, kGerman, kUpgrade, "TOOL.OVR", true, "TOOL.OVR"},
      {stUtil, kGerman, kUpgrade, "TOOL.CFG", false, "TOOL.CFG"},
      {stUtil, kGerman, kUpgrade, "MAIN.CTL", true, "MAIN.CTL"},
      {stUtil, kGerman, kUpgrade, "KPACK.CTL", false, "KPACK.CTL"},
      {stUtil, kGerman, kUpgrade, "kpack.ctl", false, "kpack.ctl"},
      {stUtil, kGerman, kNew, "KPACK.CTL", true, "KPACK.CTL"},
      // Documentation in the stage language; REG only with the registered list on an upgrade.
      {stDoc, kGerman, kNew, "GUIDE.DO2", true, "GUIDE.DOC"},
      {stDoc, kGerman, kNew, "HELP.FA2", true, "HELP.FAQ"},
      {stDoc, kGerman, kNew, "ORDER.RE2", true, "ORDER.REG"},
      {stDoc, kGerman, kNew, "NOTES.TX2", false, "NOTES.TX2"},
      {stDoc, kGerman, kNew, "README.TXT", false, "README.TXT"},
      {stDoc, kGerman, kNew, "GUIDE.DO1", false, "GUIDE.DO1"},
      {stDoc, kGerman, kNew, "README", false, "README"},
      {stDoc, kGerman, kUpgrade, "GUIDE.DO2", true, "GUIDE.DOC"},
      {stDoc, kGerman, kUpgrade, "HELP.FA2", true, "HELP.FAQ"},
      {stDoc, kGerman, kUpgrade, "ORDER.RE2", false, "ORDER.REG"},
      {stDoc, kGerman, kUpgrade, "ORDER.RE2", true, "ORDER.REG", kRegUpgradeList},
      {stDoc, kGerman, kUpgrade, "README.TXT", false, "README.TXT", kRegUpgradeList},
      // Control files: placed on a new installation, on an upgrade only where missing.
      {stControl, kEnglish, kNew, "SYSTEM.CT1", true, "SYSTEM.CTL"},
      {stControl, kEnglish, kNew, "SYSTEM.CT0", false, "SYSTEM.CT0"},
      {stControl, kEnglish, kUpgrade, "SYSTEM.CT1", false, "SYSTEM.CTL"},
      {stControl, kEnglish, kUpgrade, "system.ct1", false, "system.ctL"},
      {stControl, kEnglish, kUpgrade, "NEWSYS.CT1", true, "NEWSYS.CTL"},
      {stControl, kEnglish, kNew, "KELVANE.UP1", false, "KELVANE.UPD"},
      {stControl, kEnglish, kUpgrade, "KELVANE.UP1", true, "KELVANE.UPD"},
  };
  for (const Case& c : cases) {
    // Several rows share a name and differ only in stage or mode, so all three are needed to find
    // a failing row.
    SCOPED_TRACE(c.name + " stage " + std::to_string(c.stage) + (c.upgrade ? " upgrade" : " new"));
    InstallState state;
    state.DestDir = dest.path();
    state.Stage = c.stage;
    state.StageLanguage = c.language;
    state.Upgrade = c.upgrade;
    state.UseEnglish = c.languages.english;
    state.UseRussian = c.languages.russian;
    state.UseGerman = c.languages.german;
    // The cut to 80 characters happens here, before the filter sees the name.
    BoundedString<80> name(c.name);
    // The call rewrites name in place, so it must come before the check of the name. A wrong
    // verdict does not stop the test, and the name is still compared.
    EXPECT_EQ(FilterMember(name, state, c.list), c.keep);
    EXPECT_EQ(name.str(), c.installed);
  }
}

// The last digit of a pattern is the language: 0 for Russian, 1 for English, 2 for German. A
// pattern may let through more than the stage installs. *.a?0 also matches WELCOME.AX0, and the
// documentation stage takes *.*, so FilterMember has to refuse the rest. The upgrade mode is no
// argument here, so the patterns are the same in both modes.
TEST(MemberFilterTest, GivesEachStageItsSpecifications) {
  using Strings = std::vector<std::string>;
  // Hides the Case of the first test within this function.
  struct Case {
    InstallStage stage;
    int language;
    Strings specs;
  } cases[] = {
      {stMenus, kEnglish, {"*.mn1"}},       {stLangText, kRussian, {"*.a?0", "*.tr0"}},
      {stBase, kEnglish, {"*.*"}},          {stCommonText, kGerman, {"logo.*"}},
      {stUtil, kEnglish, {"*.*"}},          {stDoc, kRussian, {"*.*"}},
      {stControl, kGerman, {"*.ct2"}},
  };
  for (const Case& c : cases) EXPECT_EQ(StageSpecifications(c.stage, c.language), c.specs) << c.stage;
}

}  // namespace
