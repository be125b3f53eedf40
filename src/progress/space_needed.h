#pragma once
// How much room a run needs in the destination, known before anything is unpacked: the
// archives' central directories give each member's size, and the member rules say which members
// the run will place.

#include <cstdint>

#include "progress/upgrade_list.h"
#include "installation/install_state.h"

/// The bytes by which the run's placed members grow the destination: for every step of the
/// schedule, each member of its archive that its specifications select and FilterMember keeps,
/// less the size of the file it replaces (a member smaller than that file counts nothing).
/// Archives that are missing or cannot be read count nothing; the run reports them.
std::uint64_t SpaceNeeded(const InstallState& state, UpgradeList upgrade_list);
