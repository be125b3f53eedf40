#pragma once
// During an upgrade the new main message file is placed under a name of its own and takes the
// place of "kelvane.msg" only once the update script has run. Until then the installed release
// stays readable in "kelvane.msg", so an upgrade that was interrupted (power loss, a kill, a
// damaged archive) can simply be run again and applies the script from the right release.

#include <string>
#include <string_view>

#include "installation/install_state.h"
#include "installation/temporary_names.h"

inline constexpr std::string_view kMainMessageFile = "kelvane.msg";

/// The name under which this run places the main message file in DestDir.
std::string_view MessageFilePlacementName(const InstallState& state);

/// True when a kept member of the current stage is the main message file of DestDir.
bool IsMainMessageFile(std::string_view member, const InstallState& state);

/// True when this run holds a new main message file back.
bool HoldsMessageFile(const InstallState& state);

/// The bytes of the message file this run holds back; empty when it holds none.
std::string HeldMessageFileBytes(const InstallState& state);

/// Syncs and renames a held message file over "kelvane.msg"; false when one was held and the
/// rename failed.
bool CommitHeldMessageFile(const InstallState& state);

/// Removes a held message file; the installed one stays.
void DiscardHeldMessageFile(const InstallState& state);
