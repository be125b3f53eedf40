#pragma once
// The instructions an upgrade carries out, each on its own: the script's lines of one instruction
// (with its block) are given to the upgrade's interpreter alone, so that what each one did to the
// control files can be told apart and named by its line in the script.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controlfiles/update_instruction.h"
#include "distribution_check/control_file_outline.h"

struct ReplayedInstruction {
  enum Outcome {
    kChanged,      ///< its control file changed (or a replace found its key)
    kNoMatch,      ///< its control file is on the board, but nothing in it matched
    kFileMissing,  ///< the board has no such control file; the upgrade passes it over
    kNotApplied,   ///< the upgrade passes it over for another reason (a name that is not plain)
    kNotTried,     ///< its script could not be written into the scratch directory
  };
  int line = 0;  ///< in the script, counted from 1
  UpdateInstruction instruction;
  Outcome outcome = kChanged;
  ControlFileOutline before;  ///< its control file's outline before it ran
};

/// Carries out the instructions that an upgrade of a board of Version (an alpha release when
/// IsAlpha) takes from the script ScriptText, in order, on the control files in Directory, each
/// through RunUpdateScript with a script of its own lines; Directory is the current directory
/// meanwhile. What the control files hold afterwards is what the whole script gives them.
/// Nullopt when no version line of the script carries Version.
std::optional<std::vector<ReplayedInstruction>> ReplayInstructions(std::string_view script_text, std::string_view version,
                                                                   bool is_alpha, const std::string& directory);
