/*
 * Decides which members a stage keeps and under which name. StageSpecifications gives the broad
 * patterns to extract; FilterMember then narrows the result, first by the base and common text
 * rules, then by language digit and rename, and last by the new installation or upgrade tests.
 * Because the rename comes before those last tests, they see the installed extension. Nothing is
 * remembered between calls, but some upgrade answers depend on files already on disk.
 */
#include "progress/member_filter.h"

#include <algorithm>

#include "host/host_path.h"
#include "progress/install_schedule.h"
#include "support/file_utils.h"
#include "support/text_utils.h"

namespace {

struct RenameRule {
  InstallStage stage;
  std::string_view prefix;
  char letter;
};

// The stControl rule for "UP" never meets a member: its specification list asks for "*.ct" alone.
constexpr RenameRule kRenameRules[] = {
    {stMenus, "MN", 'U'},    {stLangText, "AN", 'S'}, {stLangText, "AS", 'C'}, {stLangText, "AV", 'T'},
    {stLangText, "TR", 'S'}, {stDoc, "DO", 'C'},      {stDoc, "FA", 'Q'},      {stDoc, "RE", 'G'},
    {stControl, "CT", 'L'},  {stControl, "UP", 'D'},
};

bool IsLanguageStage(InstallStage stage) {
  return stage == stMenus || stage == stLangText || stage == stDoc || stage == stControl;
}

std::string MemberExtension(std::string_view name) { return UpperStr(ExtensionOf(name)); }

// Whether an installed file would be replaced: looked up where the stage places the member.
bool FoundWherePlaced(const InstallState& state, std::string_view name) {
  return FileFound(host::Join(StageDirectory(state, state.Stage, state.StageLanguage), host::HostNameOfDosName(name)));
}

}  // namespace

bool FilterMember(BoundedString<80>& name, const InstallState& state, UpgradeList upgrade_list,
                  std::string_view* reason) {
  const auto pass_over = [reason](std::string_view why) {
    // Returning false lets a refusal and its reason be one expression; for a kept member the
    // reason stays untouched.
    if (reason) *reason = why;
    return false;
  };
  const InstallStage stage = state.Stage;
  const std::string extension = MemberExtension(name);

  if (stage == stBase) {
    if (!state.UseEnglish && name == "ENGLISH.LNG") return pass_over("not of a chosen language");
    if (!state.UseGerman && name == "GERMAN.LNG") return pass_over("not of a chosen language");
    if (!state.UseRussian && name == "RUSSIAN.LNG") return pass_over("not of a chosen language");
    // A missing KEL file is kept at once; one already there goes on to the upgrade list, which may
    // still replace it.
    if (state.Upgrade && extension == "KEL" && !FoundWherePlaced(state, name)) return true;
  }
  if (stage == stCommonText && !state.Upgrade) {
    if (name == "LOGO.ANS" || name == "LOGO.ASC" || name == "LOGO.AVT") return true;
    return pass_over("not one of the logo files");
  }

  bool renamed = false;
  if (IsLanguageStage(stage)) {
    if (extension.empty() || extension.back() != kLanguageDigits[state.StageLanguage])
      return pass_over("not of this step's language");
    for (const RenameRule& rule : kRenameRules) {
      if (rule.stage == stage && extension.starts_with(rule.prefix)) {
        // In stLangText, AS plus the digit becomes ASC; the length stays the same.
        name.SetChar(name.size() - 1, rule.letter);
        renamed = true;
        break;
      }
    }
  }

  // Read again after the rename: CT plus the digit is now CTL, so the CTL rule below applies to
  // it.
  const std::string final_extension = MemberExtension(name);
  if (!state.Upgrade) {
    if (final_extension == "UPD") return pass_over("an update script, for upgrades only");
    if (renamed || !IsLanguageStage(stage)) return true;
    return pass_over("not a file of this step");
  }
  if (std::find(upgrade_list.begin(), upgrade_list.end(), final_extension) != upgrade_list.end()) return true;
  if (final_extension == "UPD") return true;
  if (final_extension == "CTL") return !FoundWherePlaced(state, name) || pass_over("already installed");
  return pass_over("not replaced by an upgrade");
}

std::vector<std::string> StageSpecifications(InstallStage stage, int stage_language) {
  // Looked up before the switch, so the language must be in range even for stages that use no
  // digit.
  const std::string digit(1, kLanguageDigits[stage_language]);
  switch (stage) {
    case stMenus:
      return {"*.mn" + digit};
    case stLangText:
      return {"*.a?" + digit, "*.tr" + digit};
    case stCommonText:
      return {"logo.*"};
    case stControl:
      return {"*.ct" + digit};
    case stBase:
    case stUtil:
    case stDoc:
      break;
  }
  // stDoc also asks for everything; FilterMember picks out its language.
  return {"*.*"};
}
