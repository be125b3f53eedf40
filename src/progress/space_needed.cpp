#include "progress/space_needed.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/zip_archive.h"
#include "platform/zip_inspection.h"
#include "progress/install_schedule.h"
#include "progress/member_filter.h"
#include "support/bounded_string.h"
#include "support/text_utils.h"

namespace {

// Extraction writes a member under the part of its stored name after the last "/" or "\".
std::string_view StoredBaseName(std::string_view stored) {
  const auto cut = stored.find_last_of("/\\");
  return cut == std::string_view::npos ? stored : stored.substr(cut + 1);
}

bool Selected(std::string_view name, const std::vector<std::string>& specifications) {
  for (const std::string& specification : specifications)
    if (fs_layer::WildcardMatch(specification, name)) return true;
  return false;
}

std::uint64_t InstalledSize(const std::string& directory, std::string_view name) {
  const auto found = fs_layer::ListMatching(host::Join(directory, name), fs_layer::ListDirectories::kExclude);
  return found.empty() ? 0 : found.front().size;
}

}  // namespace

std::uint64_t SpaceNeeded(const InstallState& go_state, UpgradeList upgrade_list) {
  InstallState state = go_state;
  state.Stage = stBase;
  std::map<std::string_view, std::optional<std::vector<ArchiveEntry>>> listed;
  std::uint64_t needed = 0;
  for (const ScheduleStep& step : ScheduleSteps(state)) {
    if (step.stage) state.Stage = *step.stage;
    if (!step.runs) continue;
    if (step.language) state.StageLanguage = *step.language;
    auto archive = listed.find(step.archive);
    if (archive == listed.end())
      archive = listed.emplace(step.archive, ListArchiveEntries(host::Join(state.SourceDir.str(), step.archive))).first;
    if (!archive->second) continue;

    const std::vector<std::string> specifications = StageSpecifications(state.Stage, state.StageLanguage);
    std::set<std::string> extracted;  // a name already extracted, ignoring case, is not extracted again
    for (const ArchiveEntry& entry : *archive->second) {
      const std::string_view name = StoredBaseName(entry.name);
      if (entry.is_directory || name.empty() || !Selected(name, specifications)) continue;
      if (!fs_layer::WildcardMatch("*.*", name) || !extracted.insert(UpperStr(name)).second) continue;
      BoundedString<80> member(name);
      if (!FilterMember(member, state, upgrade_list)) continue;
      const std::uint64_t replaced = state.Upgrade ? InstalledSize(step.directory, member.str()) : 0;
      if (entry.size > replaced) needed += entry.size - replaced;
    }
  }
  return needed;
}
