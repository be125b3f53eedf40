#pragma once
// Which backups stay: the newest few after a completed run, none that a killed run left before it
// changed anything, and none that still claims a board which changed without a backup since.

#include <string>

/// Removes what the backup directory Backup holds, its manifest last, then the directory and an
/// empty "SETUPBAK": each entry as the entry it is (a link is removed, never followed), and only
/// where it stays inside DestDir (host::StaysInside).
void RemoveBackupDirectory(const std::string& dest_dir, const std::string& backup);

/// Removes the newest backup directories as long as they hold no manifest: a run killed before
/// it changed anything made them. Then "SETUPBAK" when it is empty.
void RemoveUnstartedBackups(const std::string& dest_dir);

/// Removes all but the newest Keep backup directories of DestDir, each one's manifest first, and
/// never the way back to the release before the installed one (WayBackBackup).
void RemoveOlderBackups(const std::string& dest_dir, int keep);

/// Records in every backup of DestDir that the board changed since without a backup (a run with
/// --no-backup, a new installation that kept nothing), so no rollback applies them to it.
void SupersedeBackups(const std::string& dest_dir);
