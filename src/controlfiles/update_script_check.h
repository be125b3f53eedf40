#pragma once
// A distributor's check of an update script: the script read line by line as RunUpdateScript
// reads it, reporting what would make an upgrade do something else than its author meant.

#include <string>
#include <string_view>

#include "controlfiles/check_finding.h"

/// What CheckUpdateScript counted.
struct UpdateScriptSummary {
  int version_lines = 0;
  int instructions = 0;
};

/// Checks the script whose whole text is Script (DOS text), naming File in each finding, against
/// Release, the release the distribution installs (empty when it is unknown). Every finding is a
/// warning: the upgrade still runs, but does something else than the line suggests. Findings come
/// in the order of the script's lines.
UpdateScriptSummary CheckUpdateScript(std::string_view script, std::string_view file, std::string_view release,
                                      CheckFindings& findings);

/// True when release A comes before release B: the numbers before the first "." compared as
/// numbers, the rest as decimal fractions are compared (character by character).
bool ReleaseComesBefore(std::string_view a, std::string_view b);
