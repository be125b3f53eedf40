/*
 * Lists what stands where a run is going to put files, so that it can be refused before it changes
 * anything. ThingsInTheWay walks the members to be placed and then the control files to be
 * rewritten, asks Obstacle about each path, and ThingsInTheWayText joins the answers into one
 * message.
 */
#include "setup_dialog/things_in_the_way.h"

#include <set>

#include "platform/file_system.h"
#include "platform/host_path.h"
#include "progress/space_needed.h"

namespace {

// Why the entry at Path cannot take the file that Purpose says the run puts there; "" when it can.
std::string Obstacle(const std::string& path, bool upgrade, const std::string& purpose) {
  switch (fs_layer::KindOf(path)) {
    case fs_layer::EntryKind::kMissing:
    case fs_layer::EntryKind::kRegularFile:
      return "";
    case fs_layer::EntryKind::kSymbolicLink:
      // A link is an obstacle on an upgrade only; a new installation passes over it.
      return upgrade ? path + " is a symbolic link; " + purpose + ", and would put a file in the link's place." : "";
    case fs_layer::EntryKind::kDirectory:
      return path + " is a directory; " + purpose + ".";
    case fs_layer::EntryKind::kOther:
      break;
  }
  // Reached by kOther alone, since the other cases return above.
  return path + " is not a regular file; " + purpose + ".";
}

}  // namespace

std::vector<std::string> ThingsInTheWay(const InstallState& planned, UpgradeList upgrade_list,
                                        const std::vector<std::string>& rewritten_control_files) {
  std::vector<std::string> things;
  std::set<std::string> seen;
  const std::string places = planned.Upgrade ? "the upgrade replaces this file" : "the installation places a file of this name";
  ForEachPlacedMember(planned, upgrade_list, [&](const std::string& directory, std::string_view name, std::uint64_t) {
    const std::string path = fs_layer::ResolvePath(host::Join(directory, name));
    // A path met twice is judged once, in the words of its first purpose. The control files below
    // share this set, so one that is also a placed member is not listed again.
    if (!seen.insert(path).second) return;
    if (std::string obstacle = Obstacle(path, planned.Upgrade, places); !obstacle.empty()) things.push_back(std::move(obstacle));
  });
  for (const std::string& name : rewritten_control_files) {
    const std::string path = fs_layer::ResolvePath(host::Join(planned.DestDir.str(), name));
    if (!seen.insert(path).second) continue;
    // Passes true whatever the kind of run, so a symbolic link in place of a control file is
    // reported too.
    if (std::string obstacle = Obstacle(path, true, "the update script rewrites this control file"); !obstacle.empty())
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
