/*
 * Works out how much room a run needs by walking the schedule instead of unpacking.
 * ForEachPlacedMember applies the selection rules and hands the survivors to a callback;
 * SpaceNeeded is such a callback, turning each size into whole blocks with BlocksTaken and setting
 * it against what InstalledSize finds on disk. Nothing is written, so the result describes the
 * destination as it stands at the call.
 */
#include "progress/space_needed.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/file_system.h"
#include "host/host_path.h"
#include "zip/zip_inspection.h"
#include "progress/install_schedule.h"
#include "progress/member_filter.h"
#include "progress/placed_name.h"
#include "support/bounded_string.h"
#include "support/file_utils.h"
#include "support/text_utils.h"

std::uint64_t InstalledSize(const std::string& directory, std::string_view name) {
  const auto found = host::ListMatching(host::Join(directory, name), host::ListDirectories::kExclude);
  return found.empty() ? 0 : found.front().size;
}

void ForEachPlacedMember(const InstallState& state, UpgradeList upgrade_list,
                         const std::function<void(const std::string& directory, std::string_view name,
                                                  std::uint64_t size)>& visit,
                         const std::function<void()>& pump_events) {
  std::set<std::string> extracted;  // in one step, a name already extracted ignoring case is not extracted again
  std::size_t extracting_step = 0;
  ForEachScheduledMember(state, [&](std::size_t step_number, const InstallState& stages, const ScheduleStep& step,
                                    const ArchiveEntry& entry, std::string_view name) {
    // Members passed over cost a look into the destination too: on an upgrade most are.
    if (pump_events) pump_events();
    // Duplicates count within one step, so the names seen are dropped when the step number
    // changes.
    if (step_number != extracting_step) extracted.clear();
    extracting_step = step_number;
    // The name is recorded before FilterMember decides, so a first copy that is filtered out still
    // blocks a later one in the step.
    if (name.empty() || !host::WildcardMatch("*.*", name) || !extracted.insert(UpperStr(name)).second) return;
    std::optional<BoundedString<80>> member = PlacedMemberName(name);
    if (!member || !FilterMember(*member, stages, upgrade_list)) return;
    visit(step.directory, host::HostNameOfDosName(member->str()), entry.size);
  });
}

std::uint64_t BlocksTaken(std::uint64_t size, std::uint64_t unit) {
  if (unit <= 1) return size;
  // With a unit of 4096, 4097 bytes give 8192 / 4096 * 4096 = 8192, and 0 bytes give 0.
  return (size + unit - 1) / unit * unit;
}

std::uint64_t SpaceNeeded(const InstallState& state, UpgradeList upgrade_list, bool replaced_files_kept,
                          std::uint64_t unit, const std::function<void()>& pump_events) {
  std::uint64_t needed = replaced_files_kept ? BlocksTaken(1, unit) : 0;
  std::set<std::string> made;
  ForEachPlacedMember(state, upgrade_list, [&](const std::string& directory, std::string_view name, std::uint64_t size) {
    // The directory stays absent during the estimate, so the set keeps it from being charged again
    // for each member.
    if (!IsDirectory(directory) && made.insert(directory).second) needed += BlocksTaken(1, unit);
    const std::uint64_t replaced =
        state.Upgrade && !replaced_files_kept ? BlocksTaken(InstalledSize(directory, name), unit) : 0;
    const std::uint64_t taken = BlocksTaken(size, unit);
    // A shrinking file gives no credit; the test also keeps the unsigned subtraction from
    // wrapping.
    if (taken > replaced) needed += taken - replaced;
  }, pump_events);
  return needed;
}
