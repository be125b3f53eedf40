/*
 * Collects the resolved paths of the files a run will replace or rewrite: first the archives'
 * members, then the message file and the control files, with a set to drop repeats.
 */
#include "run/files_in_use_check.h"

#include <set>
#include <string_view>

#include "host/file_system.h"
#include "host/files_in_use.h"
#include "host/host_path.h"
#include "progress/space_needed.h"

std::vector<std::string> FilesTheRunChanges(const InstallState& planned, UpgradeList upgrade_list,
                                            const std::vector<std::string>& rewritten_control_files,
                                            const std::function<void()>& pump_events) {
  std::vector<std::string> files;
  if (!host::HeldFilesStopReplacement()) return files;
  std::set<std::string> seen;
  // Comparing resolved paths makes names that resolve alike count once; the vector keeps the order
  // in which they were first met.
  auto add = [&](const std::string& directory, std::string_view name) {
    const std::string path = host::ResolvePath(host::Join(directory, name));
    // Held files cannot always be examined; FilesInUse passes over those that are not there.
    if (seen.insert(path).second) files.push_back(path);
  };
  ForEachPlacedMember(
      planned, upgrade_list, [&](const std::string& directory, std::string_view name, std::uint64_t) { add(directory, name); },
      pump_events);
  const std::string dest_dir = planned.DestDir.str();
  add(dest_dir, "kelvane.msg");
  if (!planned.Upgrade) add(dest_dir, "kelvane.ctl");
  // No test for an upgrade is needed: RunGoSequence leaves this list empty for a new installation.
  for (const std::string& name : rewritten_control_files) add(dest_dir, name);
  return files;
}
