/*
 * Collects one line for each entry that would block a run, from two sources: the files the run
 * places and the control files the update script rewrites. Both go through Obstacle, which decides
 * by the kind of entry found, and share one set of resolved paths, so a path is judged once and
 * the first source words it. ThingsInTheWayText turns the list into the refusal.
 */
#include "run/things_in_the_way.h"

#include <map>
#include <set>

#include "host/directory_index.h"
#include "host/file_system.h"
#include "host/host_path.h"
#include "progress/space_needed.h"

namespace {

// Why the entry at Path, of Kind, cannot take the file that Purpose says the run puts there; "" when it can.
std::string Obstacle(const std::string& path, std::optional<host::EntryKind> kind, bool upgrade,
                     const std::string& purpose) {
  // No kind means that nothing is at the path, so the file can be placed.
  if (!kind) return "";
  switch (*kind) {
    case host::EntryKind::kRegular:
      return "";
    case host::EntryKind::kSymbolicLink:
      // A link is an obstacle only when the caller passes true for an upgrade; otherwise it is let
      // through.
      return upgrade ? path + " is a symbolic link; " + purpose + ", and would put a file in the link's place." : "";
    case host::EntryKind::kDirectory:
      return path + " is a directory; " + purpose + ".";
    default:
      break;
  }
  return path + " is not a regular file; " + purpose + ".";
}

}  // namespace

std::vector<std::string> ThingsInTheWay(const InstallState& planned, UpgradeList upgrade_list,
                                        const std::vector<std::string>& rewritten_control_files,
                                        const std::function<void()>& pump_events) {
  std::vector<std::string> things;
  std::set<std::string> seen;
  const std::string places = planned.Upgrade ? "the upgrade replaces this file" : "the installation places a file of this name";
  // Nothing changes the destination during the checks, so each directory is listed once.
  std::map<std::string, host::DirectoryIndex, std::less<>> listed;
  ForEachPlacedMember(planned, upgrade_list, [&](const std::string& directory, std::string_view name, std::uint64_t) {
    auto entries = listed.find(directory);
    // The index is built from the directory's path at its first member and reused for later
    // members there.
    if (entries == listed.end()) entries = listed.try_emplace(directory, directory).first;
    const std::string path = entries->second.Resolve(name);
    // Skips only this member; the walk goes on with the next.
    if (!seen.insert(path).second) return;
    if (std::string obstacle = Obstacle(path, entries->second.KindOf(name), planned.Upgrade, places); !obstacle.empty())
      things.push_back(std::move(obstacle));
  }, pump_events);
  for (const std::string& name : rewritten_control_files) {
    const std::string path = host::ResolvePath(host::Join(planned.DestDir.str(), name));
    if (!seen.insert(path).second) continue;
    // Passes true whatever planned.Upgrade says, so a link in place of a control file is reported.
    if (std::string obstacle = Obstacle(path, host::KindOf(path), true, "the update script rewrites this control file");
        !obstacle.empty())
      things.push_back(std::move(obstacle));
  }
  return things;
}

std::string ThingsInTheWayText(bool upgrade, const std::vector<std::string>& things) {
  std::string text = std::string(upgrade ? "The upgrade" : "The installation") +
                     " cannot go on: what is in its way must be moved first. Nothing was changed.";
  for (const std::string& thing : things) text += "\n" + thing;
  return text;
}
