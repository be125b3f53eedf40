#pragma once
// What in the destination would stop a run half-way, found before anything is touched: a
// directory (or another entry that is no file) where the run places a file, and on an upgrade a
// symbolic link where it replaces a file or rewrites a control file. A backup keeps no link, and
// a replacement would put a file in the link's place, so the board's layout would change behind
// the sysop's back.

#include <functional>
#include <string>
#include <vector>

#include "installation/install_state.h"
#include "progress/upgrade_list.h"

/// One line for each entry in the way of the run that Planned describes (its user languages set),
/// naming the path and why; RewrittenControlFiles are the control files of the destination that
/// the update script rewrites, as the script names them. Empty when nothing is in the way.
/// PumpEvents, when given, runs after each entry.
std::vector<std::string> ThingsInTheWay(const InstallState& planned, UpgradeList upgrade_list,
                                        const std::vector<std::string>& rewritten_control_files,
                                        const std::function<void()>& pump_events = {});

/// The refusal that lists Things.
std::string ThingsInTheWayText(bool upgrade, const std::vector<std::string>& things);
