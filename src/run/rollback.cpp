/*
 * Takes back the last run in two forms that share one kind of plan: RollBackLastRun applies it and
 * RollbackPreview only describes it. Both get the plan from PlanRollback, refuse it when an entry
 * leaves the board or a file is in use, and fill a RollbackResult. The real rollback then adds a
 * line to the backup's manifest, lets RollbackSteps carry out the plan, and deletes the backup
 * last. That order is what makes a rerun possible: until the end, the backup still holds its
 * manifest and the files not yet put back.
 */
#include "run/rollback.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "board/backup_pruning.h"
#include "board/files_in_use_refusal.h"
#include "board/installed_tree.h"
#include "board/own_names.h"
#include "board/rollback_plan.h"
#include "board/run_history.h"
#include "controlfiles/installed_version.h"
#include "host/confined_path.h"
#include "host/file_system.h"
#include "host/files_in_use.h"
#include "host/host_path.h"
#include "host/kept_file.h"
#include "progress/interruption.h"
#include "progress/killed_run_leftovers.h"

namespace {

// "2026-12-16 09:37:40" as a directory name that no earlier rollback used.
std::string FreshKeptAsideName(const std::string& dest_dir) {
  // The stamp becomes "2026-12-16_09-37-40", since a colon cannot stand in a Windows file name. If
  // that directory exists, the loop tries the name with "-2", then "-3" and so on. Nothing is
  // created here; KeepAside makes the directory when it moves a file.
  std::string name = HistoryTimestamp();
  std::replace(name.begin(), name.end(), ' ', '_');
  std::replace(name.begin(), name.end(), ':', '-');
  const std::string root = host::Join(BackupRoot(dest_dir), kKeptAsideDirectoryName);
  std::string fresh = name;
  for (int n = 2; host::Exists(host::Join(root, fresh)); ++n) fresh = name + "-" + std::to_string(n);
  return fresh;
}

std::string KeptAsideDirectory(const std::string& dest_dir, const RollbackPlan& plan) {
  return host::Join(host::Join(BackupRoot(dest_dir), kKeptAsideDirectoryName), plan.kept_aside_name);
}

std::string MissingText(const RollbackPlan& plan) {
  std::string names;
  for (const std::string& name : plan.missing) names += (names.empty() ? "" : ", ") + name;
  return "The backup " + plan.backup + " lacks files it kept: " + names + "; nothing was restored.";
}

// An empty manifest.to is allowed for: a new installation then goes unnamed, and an upgrade reads
// "the upgrade to a new release".
std::string CompletedText(const RollbackPlan& plan) {
  const BackupManifest& manifest = plan.manifest;
  if (manifest.kind == BackupKind::kNewInstallation)
    return "Rollback completed: the installation is as it was before the new installation" +
           (manifest.to.empty() ? std::string() : " of " + manifest.to) + ".";
  return "Rollback completed: the installation is as it was before the upgrade to " +
         (manifest.to.empty() ? std::string("a new release") : manifest.to) + ".";
}

// Every entry the rollback writes, moves or removes, in the order it does, each as (from, to) with
// an empty From for a removal.
std::vector<std::pair<std::string, std::string>> Touched(const std::string& dest_dir, const RollbackPlan& plan,
                                                         const std::string& kept_aside_directory) {
  const std::string dest_real = host::RealPath(dest_dir);
  auto path = [&](const std::string& name) { return host::ResolvePath(PathBelow(dest_real, name)); };
  // The manifest is appended to, not removed; it comes first because the rollback line goes into
  // it before any file moves.
  std::vector<std::pair<std::string, std::string>> touched = {{std::string(), host::Join(plan.backup, kManifestName)}};
  for (const KeptAsideEntry& entry : plan.keep_aside)
    touched.emplace_back(path(entry.name), PathBelow(kept_aside_directory, entry.name));
  for (const std::string& name : plan.remove) touched.emplace_back(std::string(), path(name));
  for (const std::string& name : plan.restore) touched.emplace_back(PathBelow(plan.backup, name), path(name));
  // Listed whatever manifest.choices says, so the check covers the record even when RestoreChoices
  // will leave it alone.
  touched.emplace_back(host::Join(plan.backup, kKeptChoicesName),
                       host::ResolvePath(host::Join(dest_dir, kRecordedChoicesFile)));
  for (const std::string& directory : plan.directories) touched.emplace_back(std::string(), PathBelow(dest_real, directory));
  return touched;
}

// The first entry of the plan that does not stay inside the board, a symbolic link on its way
// included; empty when every one does.
std::string FirstOutside(const std::string& dest_dir, const RollbackPlan& plan, const std::string& kept_aside_directory) {
  // Both ends of a move are checked, since a link on either side could carry it out of the board;
  // a removal has only its second path.
  for (const auto& [from, to] : Touched(dest_dir, plan, kept_aside_directory)) {
    if (!from.empty() && !host::StaysInside(dest_dir, from)) return from;
    if (!host::StaysInside(dest_dir, to)) return to;
  }
  return {};
}

std::string OutsideText(const RollbackPlan& plan, const std::string& path) {
  return "The backup " + plan.backup + " would have the rollback reach outside the board: " + path +
         " lies outside it or behind a symbolic link; nothing was restored.";
}

// Applies the plan one entry at a time and stops at the first failure without undoing earlier
// steps, which a rerun then builds on. The plan, the result and the log function are held by
// reference, so they must outlive the object. Counts, failure text and signal go straight into the
// result, so it also describes a rollback that stopped half-way.
class RollbackSteps {
 public:
  RollbackSteps(const std::string& dest_dir, const RollbackPlan& plan, RollbackResult& result,
                const std::function<void(std::string_view)>& log_line)
      : dest_dir_(dest_dir), dest_real_(host::RealPath(dest_dir)), plan_(plan), result_(result), log_line_(log_line) {}

  // The order protects the sysop's files: those to keep are moved aside before a removal or
  // restore could destroy them. Directories come last, when the files in them are gone. False
  // means that result_.failure is set and logged.
  bool Run() {
    for (const KeptAsideEntry& entry : plan_.keep_aside)
      if (Interrupted() || !KeepAside(entry)) return false;
    for (const std::string& name : plan_.remove) {
      if (Interrupted()) return false;
      const std::string path = Path(name);
      if (!Inside(path)) return false;
      if (!host::DeleteFile(path)) return Fail("Cannot remove " + path + ": " + std::strerror(errno));
      Log("Removed " + path);
      ++result_.files;
    }
    for (const std::string& name : plan_.restore) {
      if (Interrupted()) return false;
      const std::string path = Path(name);
      if (!Inside(PathBelow(plan_.backup, name)) || !Inside(path)) return false;
      // The rename takes the file out of the backup, so after an interruption the backup still
      // holds the files not yet put back.
      if (!host::RenameFile(PathBelow(plan_.backup, name), path))
        return Fail("Cannot restore " + path + ": " + std::strerror(errno));
      Log("Restored " + path);
      ++result_.files;
    }
    if (!RestoreChoices()) return false;
    for (const std::string& directory : plan_.directories) {
      // A directory that cannot be removed, such as one that still has a file in it, stays in
      // place and does not fail the rollback.
      const std::string path = PathBelow(dest_real_, directory);
      if (host::StaysInside(dest_dir_, path) && host::RemoveDirectory(path)) Log("Removed " + path);
    }
    // Synced before returning true, because the caller deletes the backup next and the renames
    // should be on disk by then.
    host::SyncFileSystem(dest_dir_);
    return true;
  }

 private:
  std::string Path(const std::string& name) const { return host::ResolvePath(PathBelow(dest_real_, name)); }
  // Checked again as each entry is touched: the board may have changed since the plan was made.
  bool Inside(const std::string& path) {
    return host::StaysInside(dest_dir_, path) ||
           Fail("Cannot touch " + path + ": it lies outside " + dest_dir_ + " or behind a symbolic link");
  }
  void Log(const std::string& line) const {
    if (log_line_) log_line_(line);
  }
  // Returns false so that a step can end with "return Fail(...)"; the text, with its
  // strerror(errno), is built before any logging happens.
  bool Fail(const std::string& text) {
    Log(text);
    result_.failure = text;
    return false;
  }
  // Between two files nothing is half done: a signal stops the rollback there, and a rerun goes on.
  bool Interrupted() {
    // Zero means that no signal is pending. Any other value stays in the result, as Run stops at
    // once and does not ask again.
    result_.signal = PendingInterruption();
    if (result_.signal == 0) return false;
    Fail("The rollback was interrupted; run it again to go on.");
    return true;
  }

  // Moves one file to the same relative name below the kept-aside directory, so "DATA/A.CFG" is
  // "DATA/A.CFG" there too. Being a rename, it frees the old place for a restore.
  bool KeepAside(const KeptAsideEntry& entry) {
    const std::string from = Path(entry.name);
    const std::string to = PathBelow(result_.kept_aside_directory, entry.name);
    // The same target as "to", but relative to the backup root, so that MakeParentDirectories can
    // make the levels below that root, the kept-aside directory included.
    const std::string below_root = std::string(kKeptAsideDirectoryName) + "/" + plan_.kept_aside_name + "/" + entry.name;
    if (!Inside(from) || !Inside(to)) return false;
    if (!MakeParentDirectories(BackupRoot(dest_dir_), below_root) || !host::RenameFile(from, to))
      return Fail("Cannot keep " + from + " aside in " + result_.kept_aside_directory + ": " + std::strerror(errno));
    // Synced for each file, so that its new name is on disk before later steps put another file in
    // the old place.
    SyncDirectoryEntries(host::DirectoryOf(to));
    Log("Kept aside " + from + " as " + to + ": " + entry.reason);
    result_.kept_aside.push_back(from);
    return true;
  }

  // A kept record is renamed back, a record that the backup notes as absent before the run is
  // deleted, and with kUnknown nothing is touched. If an earlier attempt already renamed the kept
  // record, it is no longer in the backup and the first case does nothing, so a rerun passes. The
  // record is not counted in result_.files.
  bool RestoreChoices() {
    const std::string path = host::ResolvePath(host::Join(dest_dir_, kRecordedChoicesFile));
    const std::string kept = host::Join(plan_.backup, kKeptChoicesName);
    if (!Inside(path) || !Inside(kept)) return false;
    if (plan_.manifest.choices == KeptChoices::kKept && host::Exists(kept)) {
      if (!host::RenameFile(kept, path)) return Fail("Cannot restore " + path + ": " + std::strerror(errno));
      Log("Restored " + path);
    } else if (plan_.manifest.choices == KeptChoices::kNone && host::Exists(path)) {
      if (!host::DeleteFile(path)) return Fail("Cannot remove " + path + ": " + std::strerror(errno));
      Log("Removed " + path);
    }
    return true;
  }

  std::string dest_dir_;
  std::string dest_real_;
  const RollbackPlan& plan_;
  RollbackResult& result_;
  const std::function<void(std::string_view)>& log_line_;
};

// Fills in what is known before any step. Here result.to is the release the rollback aims at;
// RollBackLastRun replaces it when it fails or completes. Paths are appended to kept_aside, so
// that list should start empty.
void FillResult(const std::string& dest_dir, const RollbackPlan& plan, RollbackResult& result) {
  result.from = plan.installed;
  result.to = plan.manifest.from;
  result.source = plan.manifest.source;
  result.kept_aside_directory = KeptAsideDirectory(dest_dir, plan);
  // An attempt that was interrupted after it kept files aside never named them to the sysop.
  const std::string dest_real = host::RealPath(dest_dir);
  for (const std::string& name : plan.kept_earlier) result.kept_aside.push_back(PathBelow(dest_real, name));
}

// The files of the destination that the plan moves aside, removes or puts back a kept file over.
std::vector<std::string> FilesTheRollbackTouches(const std::string& dest_dir, const RollbackPlan& plan) {
  std::vector<std::string> paths;
  // Where a held file does not stop its replacement, the list stays empty and no file is looked
  // up.
  if (!host::HeldFilesStopReplacement()) return paths;
  const std::string dest_real = host::RealPath(dest_dir);
  auto add = [&](const std::string& name) { paths.push_back(host::ResolvePath(PathBelow(dest_real, name))); };
  for (const KeptAsideEntry& entry : plan.keep_aside) add(entry.name);
  for (const std::string& name : plan.remove) add(name);
  for (const std::string& name : plan.restore) add(name);
  return paths;
}

}  // namespace

RollbackResult RollBackLastRun(const std::string& dest_dir, const std::function<void(std::string_view)>& log_line,
                               const std::function<void(const RollbackResult&)>& started) {
  RollbackResult result;
  // Both clean-ups come before planning, so that the plan is made from the files and backups that
  // remain.
  RemoveKilledRunFiles(dest_dir, log_line);
  RemoveUnstartedBackups(dest_dir);
  const PlannedRollback planned = PlanRollback(dest_dir, FreshKeptAsideName(dest_dir));
  if (!planned.found) {
    result.refusal = planned.refusal;
    return result;
  }
  const RollbackPlan& plan = planned.plan;
  FillResult(dest_dir, plan, result);
  // From here on a return of this result means failure: kRestored is set only at the very end, and
  // the refusals below go back to a blank result, whose outcome is kNothing.
  result.outcome = RollbackOutcome::kFailed;
  auto log = [&](const std::string& line) {
    if (log_line) log_line(line);
  };
  // Read from the disk, because after a stop half-way the installation may show either release;
  // empty when the version cannot be read.
  auto installed_now = [&] {
    const InstalledVersion installed = ReadInstalledVersion(dest_dir);
    return installed.readable ? installed.version : std::string();
  };
  if (const std::string outside = FirstOutside(dest_dir, plan, result.kept_aside_directory); !outside.empty()) {
    RollbackResult refused;
    refused.refusal = OutsideText(plan, outside);
    return refused;
  }
  // Nothing has been restored yet, so result.to goes back to the installed release instead of the
  // one aimed at.
  if (!plan.missing.empty()) {
    result.failure = MissingText(plan);
    log(result.failure);
    result.to = plan.installed;
    return result;
  }
  if (const auto in_use = FilesInUseRefusal(FilesTheRollbackTouches(dest_dir, plan))) {
    result = RollbackResult{};
    result.refusal = *in_use;
    result.files_in_use = true;
    return result;
  }
  // The callback sees a provisional result: outcome is still kFailed, and "to" is the release
  // aimed at.
  if (started) started(result);
  // The line must be in the manifest before the first file moves, because CheckUnfinishedRun
  // recognises a half-done rollback by rollback_started. On a rerun it is already there and is not
  // added again.
  if (!plan.manifest.rollback_started) {
    AppendOnlyFile record(host::Join(plan.backup, kManifestName));
    if (!record.Append("rollback " + plan.kept_aside_name + "\n")) {
      result.failure = "Cannot write " + host::Join(plan.backup, kManifestName) + ": " + std::strerror(errno) +
                       "; nothing was restored.";
      log(result.failure);
      result.to = plan.installed;
      return result;
    }
  }
  log("Rolling back " + BackupRunText(plan.manifest) + " of " + plan.manifest.date + " (" + plan.backup + ") ...");
  for (const std::string& name : plan.kept_earlier)
    log("Kept aside earlier " + PathBelow(host::RealPath(dest_dir), name) + " as " +
        PathBelow(result.kept_aside_directory, name));
  if (!RollbackSteps(dest_dir, plan, result, log_line).Run()) {
    result.to = installed_now();
    return result;
  }
  // Reached only when every step succeeded; after a stop the backup stays, with its rollback line,
  // for the next attempt.
  RemoveBackupDirectory(dest_dir, plan.backup);
  result.to = installed_now();
  log(CompletedText(plan));
  result.outcome = RollbackOutcome::kRestored;
  return result;
}

// Makes the same kinds of check as RollBackLastRun but skips its clean-ups, manifest line and
// steps. An empty return means a refusal, with its text in result.refusal; missing files still
// give a report, which ends with the failure.
std::string RollbackPreview(const std::string& dest_dir, RollbackResult& result) {
  const PlannedRollback planned = PlanRollback(dest_dir, FreshKeptAsideName(dest_dir));
  if (!planned.found) {
    result.refusal = planned.refusal;
    return {};
  }
  const RollbackPlan& plan = planned.plan;
  if (const auto in_use = FilesInUseRefusal(FilesTheRollbackTouches(dest_dir, plan))) {
    result.refusal = *in_use;
    result.files_in_use = true;
    return {};
  }
  FillResult(dest_dir, plan, result);
  if (const std::string outside = FirstOutside(dest_dir, plan, result.kept_aside_directory); !outside.empty()) {
    result = RollbackResult();
    result.refusal = OutsideText(plan, outside);
    return {};
  }
  result.backup = plan.backup;
  const std::string dest_real = host::RealPath(dest_dir);
  auto full = [&](const std::string& name) { return host::ResolvePath(PathBelow(dest_real, name)); };
  std::string report = "Dry run: nothing was changed.\nRollback of " + dest_dir + " with the backup " + plan.backup +
                       ", made by " + BackupRunText(plan.manifest) + " of " + plan.manifest.date + "\n";
  if (!plan.missing.empty()) {
    result.outcome = RollbackOutcome::kFailed;
    result.failure = MissingText(plan);
    return report + "\n" + result.failure + "\n";
  }
  if (!plan.kept_earlier.empty()) {
    report += "\nFiles an interrupted attempt kept aside in " + result.kept_aside_directory + ":\n";
    for (const std::string& name : plan.kept_earlier) report += "  " + PathBelow(dest_real, name) + "\n";
  }
  if (!plan.keep_aside.empty()) {
    report += "\nFiles it would keep aside in " + result.kept_aside_directory + ":\n";
    for (const KeptAsideEntry& entry : plan.keep_aside) {
      report += "  " + full(entry.name) + ": " + entry.reason + "\n";
      result.kept_aside.push_back(full(entry.name));
      result.kept_aside_reasons.push_back(entry.reason);
    }
  }
  if (!plan.remove.empty()) report += "\nFiles it would remove:\n";
  for (const std::string& name : plan.remove) {
    report += "  " + full(name) + "\n";
    result.removed.push_back(full(name));
  }
  if (!plan.restore.empty()) report += "\nFiles it would restore:\n";
  for (const std::string& name : plan.restore) {
    report += "  " + full(name) + "\n";
    result.restored.push_back(full(name));
  }
  if (plan.manifest.choices != KeptChoices::kUnknown) {
    report += "  " + full("setup.sel") + " (the recorded languages)\n";
    result.restored.push_back(full("setup.sel"));
  }
  if (!plan.directories.empty()) report += "\nDirectories it would remove once they are empty:\n";
  for (const std::string& name : plan.directories) report += "  " + PathBelow(dest_real, name) + "\n";
  // Counted as RollbackSteps does, without the record of languages: three removals and five
  // restores give 8.
  result.files = static_cast<int>(plan.remove.size() + plan.restore.size());
  result.outcome = RollbackOutcome::kRestored;
  result.to = plan.manifest.from;
  // Includes files kept aside by an interrupted attempt: one of those and two new ones read
  // "keeping 3 files aside".
  const std::size_t kept = result.kept_aside.size();
  return report + "\nThe rollback would complete" +
         (kept == 0 ? std::string(".") : ", keeping " + std::to_string(kept) + (kept == 1 ? " file" : " files") + " aside.") +
         "\n";
}

// Meant for a list with entries: RollbackSummary leaves it out when nothing was kept aside, where
// it would read "0 files were".
std::string KeptAsideText(const RollbackResult& result) {
  std::string text = std::to_string(result.kept_aside.size()) +
                     (result.kept_aside.size() == 1 ? " file was" : " files were") +
                     " changed or added after the run that was rolled back; kept aside in " +
                     result.kept_aside_directory + ":";
  for (const std::string& path : result.kept_aside) text += "\n  " + path;
  return text;
}

std::string RollbackSummary(const RollbackResult& result, const std::string& completed) {
  switch (result.outcome) {
    case RollbackOutcome::kNothing: return result.refusal;
    case RollbackOutcome::kFailed: return result.failure + "\nThe rollback did not complete; run it again to go on.";
    case RollbackOutcome::kRestored: break;
  }
  return result.kept_aside.empty() ? completed : completed + "\n" + KeptAsideText(result);
}
