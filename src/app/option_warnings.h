#pragma once
// What the unattended run will store differently from what was typed, and what an upgrade
// ignores: said before the run starts, so the sysop is not surprised by the board.

#include <string>
#include <string_view>
#include <vector>

#include "app/command_options.h"

/// One line per text option whose value will be stored changed (characters without a code page
/// 866 form, cut at 36 characters) or read by the board up to a ";" (its comment mark), one for a
/// destination with characters code page 866 lacks (kelvane.ctl's PATH names it), and on an
/// upgrade one per given option that the upgrade ignores. Given: the option names as typed
/// ("--sysop"), in order.
std::vector<std::string> OptionWarnings(const UnattendedOptions& options, const std::vector<std::string>& given);
