#pragma once
// The record of one backup, "SETUPBAK/<n>/manifest.txt": a text file that only grows, one entry
// per line, so that what a killed run wrote before it died is still read. It names the run that
// made the backup, each file that run replaced (kept in the backup under the same relative name)
// or added, what it left in each of them, the directories it found and made, and how the run
// and any rollback of it went.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/file_checksum.h"

inline constexpr std::string_view kManifestName = "manifest.txt";
inline constexpr std::string_view kManifestHeader = "Kelvane setup backup";
/// Where a backup keeps the record of the installation's languages from before the run.
inline constexpr std::string_view kKeptChoicesName = "setup.sel";
/// The directory in "SETUPBAK" where rollbacks put what they must not discard.
inline constexpr std::string_view kKeptAsideDirectoryName = "KEPT";
/// The header line of a manifest whose run records each change's bytes before it makes it.
inline constexpr std::string_view kChecksumsBeforeLine = "checksums before";

enum class BackupKind { kUpgrade, kNewInstallation };

/// What the record of the installation's languages was before the run.
enum class KeptChoices { kUnknown, kKept, kNone };

struct BackupManifest {
  BackupKind kind = BackupKind::kUpgrade;
  std::string date;
  std::string from;    ///< the installed release before the run
  std::string to;      ///< the release the run installed; empty until it ended
  std::string source;  ///< the distribution directory
  std::string board;   ///< the identity of the installation that made it; empty for a backup of an earlier version
  std::vector<std::string> replaced;  ///< relative to the destination, '/' between components
  std::vector<std::string> added;
  std::vector<std::string> directories;  ///< the directories below the destination before the run
  std::vector<std::string> made;         ///< the directories the run made, once it ended
  /// By folded name: each checksum recorded for a file the run changed, the bytes it was about
  /// to write before each change and what it left after, in the order they were recorded.
  std::map<std::string, std::vector<FileChecksum>> left;
  /// The run recorded the bytes of each change before it made it; a manifest of an earlier
  /// version records them, if at all, only after the change.
  bool checksums_before = false;
  KeptChoices choices = KeptChoices::kUnknown;
  bool completed = false;
  bool failed = false;
  bool superseded = false;  ///< the board changed since without a backup: this one no longer fits
  bool rollback_started = false;
  std::string rollback_date;  ///< names the rollback's directory of what it kept aside
  /// The first line (its number from 1, a colon, a space and the line) that names an entry
  /// outside the destination, or a rollback directory that is not one plain name; empty when none.
  std::string unsafe_line;

  bool Ended() const { return completed || failed; }
};

/// The manifest of a backup directory; nullopt when it is missing or does not start as one. Its
/// names are outside input: the first that is not host::IsRecordedName is named in unsafe_line.
std::optional<BackupManifest> ReadBackupManifest(const std::string& backup_directory);

/// One line of a manifest: the key, a space, and the value made safe for a line.
std::string ManifestLine(std::string_view key, std::string_view value);

/// The line recording what a run left, or is about to leave, in the file Name.
std::string LeftLine(std::string_view name, const FileChecksum& checksum);

/// "SETUPBAK" of DestDir, as it is spelled on disk.
std::string BackupRoot(const std::string& dest_dir);

/// The backup directories of DestDir by number, oldest first (full paths).
std::vector<std::string> ListBackups(const std::string& dest_dir);

/// The number a backup directory is named with; -1 for any other name.
int BackupNumber(std::string_view name);

/// What a run that made Manifest did, for messages: "the upgrade from 1.50 to 1.61" or "the new
/// installation of 1.61".
std::string BackupRunText(const BackupManifest& manifest);
