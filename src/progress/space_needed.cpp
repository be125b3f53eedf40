#include "progress/space_needed.h"

#include <set>
#include <string>
#include <vector>

#include "host/file_system.h"
#include "host/host_path.h"
#include "zip/zip_inspection.h"
#include "progress/install_schedule.h"
#include "progress/member_filter.h"
#include "support/bounded_string.h"
#include "support/text_utils.h"

namespace {

std::uint64_t InstalledSize(const std::string& directory, std::string_view name) {
  const auto found = fs_layer::ListMatching(host::Join(directory, name), fs_layer::ListDirectories::kExclude);
  return found.empty() ? 0 : found.front().size;
}

}  // namespace

std::uint64_t SpaceNeeded(const InstallState& state, UpgradeList upgrade_list) {
  std::uint64_t needed = 0;
  std::set<std::string> extracted;  // in one step, a name already extracted ignoring case is not extracted again
  std::size_t extracting_step = 0;
  ForEachScheduledMember(state, [&](std::size_t step_number, const InstallState& stages, const ScheduleStep& step,
                                    const ArchiveEntry& entry, std::string_view name) {
    if (step_number != extracting_step) extracted.clear();
    extracting_step = step_number;
    if (name.empty() || !fs_layer::WildcardMatch("*.*", name) || !extracted.insert(UpperStr(name)).second) return;
    BoundedString<80> member(name);
    if (!FilterMember(member, stages, upgrade_list)) return;
    const std::uint64_t replaced = stages.Upgrade ? InstalledSize(step.directory, member.str()) : 0;
    if (entry.size > replaced) needed += entry.size - replaced;
  });
  return needed;
}
