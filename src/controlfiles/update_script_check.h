#pragma once
// A distributor's check of an update script: the script read line by line as RunUpdateScript
// reads it, reporting what would make an upgrade do something else than its author meant.

#include <functional>
#include <string>
#include <string_view>

#include "controlfiles/check_finding.h"

/// What CheckUpdateScript counted.
struct UpdateScriptSummary {
  int version_lines = 0;
  int instructions = 0;
};

/// Checks the script whose whole text is Script (DOS text), naming File in each finding, against
/// Release, the release the distribution installs (empty when it is unknown). A finding is a
/// warning where the upgrade still runs but does something else than the line suggests, and an
/// error where the instruction names a file the upgrade never edits: one of the setup program's own
/// files, or a file for which NotAControlFile (may be empty; given the name as the script spells
/// it) tells why it is none. Findings come in the order of the script's lines.
UpdateScriptSummary CheckUpdateScript(std::string_view script, std::string_view file, std::string_view release,
                                      CheckFindings& findings,
                                      const std::function<std::string(std::string_view)>& not_a_control_file = {});

/// True when release A comes before release B: the numbers before the first "." compared as
/// numbers, the rest as decimal fractions are compared (character by character).
bool ReleaseComesBefore(std::string_view a, std::string_view b);
