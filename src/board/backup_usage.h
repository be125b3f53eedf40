#pragma once
// What the backups cost: each one with the run that made it, its date and the disk space it
// holds, as --history shows them below the runs.

#include <optional>
#include <string>
#include <vector>

#include "board/backup_manifest.h"

/// One directory of "SETUPBAK" and the space removing it would free (a file with several names
/// counted once, one still installed not at all).
struct BackupSpace {
  std::string path;
  std::optional<BackupManifest> manifest;  ///< nullopt for a backup without a record
  bool kept_aside = false;                 ///< what a rollback kept aside, not a backup
  bool way_back = false;                   ///< the newest backup that crosses a release: never pruned
  unsigned long long bytes = 0;
};

/// The backups of DestDir, oldest first, then what rollbacks kept aside.
std::vector<BackupSpace> BackupSpaces(const std::string& dest_dir);

/// The backups of DestDir and what rollbacks kept aside, each with the space removing it would
/// free (a file with several names counted once, one still installed not at all), then how many
/// backups a completed run leaves by default (DefaultKeep).
std::string BackupListing(const std::string& dest_dir, int default_keep);

/// Bytes as "12.3 MB", "4.0 kB" or "512 bytes".
std::string SizeText(unsigned long long bytes);
