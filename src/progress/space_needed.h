#pragma once
// How much room a run needs in the destination, known before anything is unpacked: the
// archives' central directories give each member's size, and the member rules say which members
// the run will place.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "progress/upgrade_list.h"
#include "installation/install_state.h"

/// The size of the file Name (looked up ignoring case) in Directory; 0 when there is none.
std::uint64_t InstalledSize(const std::string& directory, std::string_view name);

/// Calls Visit for every member of the schedule's archives that the run will place: its step's
/// specifications select it, FilterMember keeps it, and no member of that name (ignoring case)
/// came before it in the same step. Directory is the step's directory, Name the member's installed
/// name on this host (PlacedMemberName's), Size its size in the archive. Archives that are missing or cannot be read give nothing;
/// the run reports them. PumpEvents, when given, runs after each member it looks at, placed or not.
void ForEachPlacedMember(const InstallState& state, UpgradeList upgrade_list,
                         const std::function<void(const std::string& directory, std::string_view name,
                                                  std::uint64_t size)>& visit,
                         const std::function<void()>& pump_events = {});

/// The bytes that a file of Size takes on a file system that allocates whole blocks of Unit bytes
/// (an empty file takes none).
std::uint64_t BlocksTaken(std::uint64_t size, std::uint64_t unit);

/// The bytes by which the run's placed members grow the destination, each counted as the blocks
/// of Unit bytes it takes there, with a block for each directory the run makes. A member that
/// replaces a file counts only what it adds to that file's blocks, unless ReplacedFilesKept (the
/// backup keeps the old file, so the new one needs room of its own, and its record a block).
/// PumpEvents, when given, runs after each member looked at.
std::uint64_t SpaceNeeded(const InstallState& state, UpgradeList upgrade_list, bool replaced_files_kept,
                          std::uint64_t unit, const std::function<void()>& pump_events = {});
