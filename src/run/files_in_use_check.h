#pragma once
// The files of the destination that a run replaces or rewrites, so that Go can find those another
// program holds before anything is touched.

#include <functional>
#include <string>
#include <vector>

#include "installation/install_state.h"
#include "progress/upgrade_list.h"

/// The files in Planned's destination that its run replaces or rewrites: every placed
/// member's, the main message file and, on a new installation, the main control
/// file; on an upgrade also RewrittenControlFiles (as the update script names them). Each path once.
/// Empty, without reading the archives, on hosts where an open file stops no replacement.
/// PumpEvents, when given, runs after each member looked at.
std::vector<std::string> FilesTheRunChanges(const InstallState& planned, UpgradeList upgrade_list,
                                            const std::vector<std::string>& rewritten_control_files,
                                            const std::function<void()>& pump_events = {});
