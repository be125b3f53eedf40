#include "board/rollback_plan.h"

#include <algorithm>
#include <set>

#include "board/board_identity.h"
#include "board/installed_tree.h"
#include "board/own_names.h"
#include "controlfiles/installed_version.h"
#include "host/directory_listing.h"
#include "host/file_system.h"
#include "host/host_path.h"

namespace {

constexpr std::string_view kMainMessageFile = "kelvane.msg";

// True when the file at Path holds bytes the run recorded for it, or those it had before the run
// (Kept, the backup's copy; empty for a file the run added). A manifest of an earlier version
// may lack the record of the run's last change before it was killed: without any record the file
// is taken as the run's own there, while a manifest that records each change before it is made
// lacks none, so there a file without one is not known to be the run's.
bool AsTheRunLeftIt(const BackupManifest& manifest, const std::string& name, const std::string& path,
                    const std::string& kept = {}) {
  const auto left = manifest.left.find(FoldedName(name));
  if (left == manifest.left.end() && !manifest.checksums_before) return true;
  const auto now = ChecksumOfFile(path);
  if (!now) return false;
  if (left != manifest.left.end() && std::find(left->second.begin(), left->second.end(), *now) != left->second.end())
    return true;
  return !kept.empty() && ChecksumOfFile(kept) == now;
}

// The directories the run made: recorded when it ended; for a run that never ended, every
// directory that was not there before it.
std::vector<std::string> MadeDirectories(const BackupManifest& manifest, const std::string& dest_real) {
  if (manifest.Ended()) return manifest.made;
  std::vector<std::string> made;
  const std::set<std::string> before(manifest.directories.begin(), manifest.directories.end());
  for (const std::string& directory : InstalledDirectories(dest_real))
    if (!before.count(directory)) made.push_back(directory);
  return made;
}

// The files below Directory, relative to it with '/' between components, in byte order; a link
// is a file of its own, never followed.
void CollectFilesBelow(const std::string& directory, const std::string& prefix, std::vector<std::string>& files) {
  host::ForEachEntry(directory, [&](std::string_view name, host::ListedKind) {
    const std::string path = host::Join(directory, name);
    const std::string relative = prefix + std::string(name);
    if (host::KindOf(path) == host::EntryKind::kDirectory) CollectFilesBelow(path, relative + "/", files);
    else files.push_back(relative);
  });
}

std::vector<std::string> FilesBelow(const std::string& directory) {
  std::vector<std::string> files;
  CollectFilesBelow(directory, "", files);
  std::sort(files.begin(), files.end());
  return files;
}

bool Fits(const BackupManifest& manifest, const InstalledVersion& installed) {
  if (manifest.completed) return installed.readable && installed.version == manifest.to;
  if (manifest.kind == BackupKind::kNewInstallation) return true;
  // A run killed after it replaced the main message file names its new release, which its
  // manifest does not know yet.
  const bool message_file_replaced =
      std::any_of(manifest.replaced.begin(), manifest.replaced.end(),
                  [](const std::string& name) { return FoldedName(name) == kMainMessageFile; });
  return installed.readable && (installed.version == manifest.from || message_file_replaced);
}

std::string RefusalText(const std::string& backup, const BackupManifest& manifest, const InstalledVersion& installed) {
  if (manifest.superseded)
    return "The last backup, " + backup + ", was made by " + BackupRunText(manifest) +
           ", but the installation has changed since without a backup; nothing was restored.";
  return "The last backup, " + backup + ", was made by " + BackupRunText(manifest) +
         (manifest.completed ? std::string() : std::string(", which did not complete,")) +
         " but the installed release is " + (installed.readable ? installed.version : std::string("unknown")) +
         "; nothing was restored.";
}

}  // namespace

std::string RunNoun(const BackupManifest& manifest) {
  return manifest.kind == BackupKind::kNewInstallation ? "the new installation" : "the upgrade";
}

PlannedRollback PlanRollback(const std::string& dest_dir, const std::string& kept_aside_name) {
  PlannedRollback planned;
  std::vector<std::string> backups = ListBackups(dest_dir);
  std::optional<BackupManifest> manifest;
  while (!backups.empty() && !(manifest = ReadBackupManifest(backups.back()))) backups.pop_back();
  if (!manifest) {
    planned.refusal = "There is no upgrade to roll back in " + dest_dir + ".";
    return planned;
  }
  RollbackPlan& plan = planned.plan;
  plan.backup = backups.back();
  if (!manifest->unsafe_line.empty()) {
    planned.refusal = "The backup manifest " + host::Join(plan.backup, kManifestName) +
                      " names an entry outside the board at line " + manifest->unsafe_line + "; nothing was restored.";
    return planned;
  }
  // A board without an identity yet gets it, and its backups with it, at its next run; until then
  // only a backup that carries none either can be its own.
  if (const std::string identity = BoardIdentity(dest_dir); manifest->board != identity) {
    planned.refusal = "The last backup, " + plan.backup + ", was made by " + BackupRunText(*manifest) +
                      " of another installation than the one in " + dest_dir + "; nothing was restored.";
    return planned;
  }
  const InstalledVersion installed = ReadInstalledVersion(dest_dir);
  plan.installed = installed.readable ? installed.version : std::string();
  if (!manifest->rollback_started && (manifest->superseded || !Fits(*manifest, installed))) {
    planned.refusal = RefusalText(plan.backup, *manifest, installed);
    return planned;
  }
  planned.found = true;
  plan.kept_aside_name = manifest->rollback_started && !manifest->rollback_date.empty() ? manifest->rollback_date
                                                                                        : kept_aside_name;
  if (manifest->rollback_started)
    plan.kept_earlier = FilesBelow(
        host::Join(host::Join(BackupRoot(dest_dir), std::string(kKeptAsideDirectoryName)), plan.kept_aside_name));
  const std::string dest_real = host::RealPath(dest_dir);
  const std::string changed = "changed since " + RunNoun(*manifest);

  std::set<std::string> placed;
  for (const std::string& name : manifest->replaced) placed.insert(FoldedName(name));
  for (const std::string& name : manifest->added) {
    if (!placed.insert(FoldedName(name)).second) continue;
    const std::string path = host::ResolvePath(PathBelow(dest_real, name));
    if (!host::Exists(path)) continue;
    if (AsTheRunLeftIt(*manifest, name, path)) plan.remove.push_back(name);
    else plan.keep_aside.push_back({name, changed});
  }
  // The main message file names the installed release, so it goes back last: until then a rerun
  // still finds the release this backup was made for.
  std::vector<std::string> order;
  for (const std::string& name : manifest->replaced)
    if (FoldedName(name) != kMainMessageFile) order.push_back(name);
  for (const std::string& name : manifest->replaced)
    if (FoldedName(name) == kMainMessageFile) order.push_back(name);
  for (const std::string& name : order) {
    if (!host::Exists(PathBelow(plan.backup, name))) {
      // An interrupted rollback restored it already; before any rollback it was lost.
      if (!manifest->rollback_started) plan.missing.push_back(name);
      continue;
    }
    const std::string path = host::ResolvePath(PathBelow(dest_real, name));
    if (host::Exists(path) && !AsTheRunLeftIt(*manifest, name, path, PathBelow(plan.backup, name)))
      plan.keep_aside.push_back({name, changed});
    plan.restore.push_back(name);
  }

  // What lies in a directory the run made and was not placed by it is the sysop's.
  const std::vector<std::string> made = MadeDirectories(*manifest, dest_real);
  const std::set<std::string> made_set(made.begin(), made.end());
  for (const std::string& directory : made) {
    const std::string path = PathBelow(dest_real, directory);
    std::vector<std::string> names;
    host::ForEachEntry(path, [&names](std::string_view name, host::ListedKind) { names.emplace_back(name); });
    std::sort(names.begin(), names.end());
    for (const std::string& entry : names) {
      const std::string name = directory + "/" + entry;
      const bool is_directory = host::KindOf(host::Join(path, entry)) == host::EntryKind::kDirectory;
      if (is_directory ? made_set.count(name) != 0 : placed.count(FoldedName(name)) != 0) continue;
      plan.keep_aside.push_back({name, "not placed by " + RunNoun(*manifest)});
    }
  }
  plan.directories = made;
  std::sort(plan.directories.begin(), plan.directories.end(), std::greater<>());
  plan.manifest = std::move(*manifest);
  return planned;
}
