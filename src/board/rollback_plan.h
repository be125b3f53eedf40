#pragma once
// What a rollback would do, worked out before it changes anything: which backup it applies, and
// for each file whether it is restored, removed, or kept aside because the sysop changed it after
// the run that made the backup (or put it where that run made a directory). The rollback and its
// preview both follow the plan.

#include <string>
#include <vector>

#include "board/backup_manifest.h"

struct KeptAsideEntry {
  std::string name;    ///< relative to the destination
  std::string reason;  ///< "changed since the upgrade", "not placed by the upgrade"
};

struct RollbackPlan {
  std::string backup;  ///< the backup directory applied
  BackupManifest manifest;
  std::string installed;        ///< the installed release before the rollback
  std::string kept_aside_name;  ///< the directory name below "SETUPBAK/KEPT" for what is kept aside
  std::vector<KeptAsideEntry> keep_aside;
  std::vector<std::string> remove;       ///< files the run added, as it left them
  std::vector<std::string> restore;      ///< kept files, "kelvane.msg" last
  std::vector<std::string> directories;  ///< directories the run made, deepest first; removed when empty
  std::vector<std::string> missing;      ///< kept files no longer in the backup (first rollback only)
  std::vector<std::string> kept_earlier;  ///< files an interrupted attempt of this rollback kept aside
};

struct PlannedRollback {
  bool found = false;   ///< false: Refusal says why there is nothing to roll back
  std::string refusal;
  RollbackPlan plan;
};

/// The plan for rolling back the newest backup of DestDir (backups without a manifest passed
/// over). Nothing to roll back: no backup; one whose manifest names an entry outside the board
/// (the refusal names the manifest and the line); one that does not carry the identity of
/// DestDir's installation (none, when it has none yet); one a later run superseded; a completed run whose
/// release is no longer installed; a run that did not complete while neither the release it
/// started from is installed nor it replaced the main message file. KeptAsideName is used when the
/// backup's rollback has not started yet; when it has, what its earlier attempts kept aside there
/// is listed, so that the attempt that completes names it. Reads only.
PlannedRollback PlanRollback(const std::string& dest_dir, const std::string& kept_aside_name);

/// "the upgrade" or "the new installation", as the plan's reasons name the run.
std::string RunNoun(const BackupManifest& manifest);
