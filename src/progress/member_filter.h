#pragma once
// The rule book: which extracted members a stage keeps, and under which installed name.

#include <vector>
#include <string>
#include <string_view>

#include "installation/install_state.h"
#include "progress/upgrade_list.h"
#include "support/bounded_string.h"

/// True to keep the member. May rewrite Name in place (a language digit becomes the stage's
/// letter). Reads the stage, stage language (0 to 2), mode and language flags of State, and for
/// the CTL and KEL rules whether DestDir holds a file of that name. Literal names are compared
/// exactly, extensions upper-cased; an upgrade places what UpgradeList names. When the member is
/// not kept and Reason is given, it is set to why.
bool FilterMember(BoundedString<80>& name, const InstallState& state, UpgradeList upgrade_list,
                  std::string_view* reason = nullptr);

/// The member specifications the stage gives the ZIP component; the language (0 to 2) supplies
/// the digit of the per-language stages.
std::vector<std::string> StageSpecifications(InstallStage stage, int stage_language);
