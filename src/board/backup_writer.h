#pragma once
// What an upgrade replaces is kept in a directory of the program's own in the destination,
// "SETUPBAK/<n>/", one per upgrade, with a manifest of what was replaced and added. The manifest
// is synced before the first change and after each one, so also an upgrade that was killed can
// be rolled back. A kept file is a hard link to the old one where the file system allows it (the
// replacement is a rename, so the old contents stay with the link and cost no copy), else a copy.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kept_file.h"

inline constexpr std::string_view kBackupDirectoryName = "SETUPBAK";
inline constexpr std::string_view kManifestName = "manifest.txt";

/// True for the names of the program's own files in the destination (backups, history, lock,
/// recorded choices, temporary files): they are never kept, restored or removed as installed files.
bool IsProgramOwnName(std::string_view name);

struct BackupManifest {
  std::string date;
  std::string from;    ///< the installed release before the upgrade
  std::string to;      ///< the release the upgrade installed; empty until it completed
  std::string source;  ///< the distribution directory
  std::vector<std::string> replaced;  ///< relative to the destination, '/' between components
  std::vector<std::string> added;
  std::vector<std::string> directories;  ///< the directories below the destination before the upgrade
  bool completed = false;
  bool failed = false;
  bool rollback_started = false;
};

/// The manifest of a backup directory; nullopt when it is missing or does not start as one.
std::optional<BackupManifest> ReadBackupManifest(const std::string& backup_directory);

/// The backup directories of DestDir by number, oldest first (full paths).
std::vector<std::string> ListBackups(const std::string& dest_dir);

class UpgradeBackup {
 public:
  UpgradeBackup() = default;
  ~UpgradeBackup();
  UpgradeBackup(const UpgradeBackup&) = delete;
  UpgradeBackup& operator=(const UpgradeBackup&) = delete;

  /// Starts keeping for an upgrade of DestDir from release From. When the newest backup belongs
  /// to an upgrade from the same release that neither completed nor began a rollback (the run was
  /// killed or failed, and is now run again), it is continued, so that a rollback still returns
  /// to the installation before the first attempt; otherwise the next "SETUPBAK/<n>" is made.
  /// False, with Error, when the directory or its manifest cannot be made and synced.
  bool Start(const std::string& dest_dir, const std::string& from, const std::string& source,
             const std::string& date);

  /// Before the file at Path (in DestDir or below) changes: keeps it when it exists, else records
  /// that the upgrade adds it; each file once per backup. False, with Error, when it could not
  /// be kept or recorded; the file must then not change.
  bool KeepBeforeChange(const std::string& path);

  /// Records how the upgrade ended (To: the installed release after it).
  void Finish(bool completed, const std::string& to);

  const std::string& Directory() const { return directory_; }
  const std::string& Error() const { return error_; }
  int KeptCount() const { return kept_; }

 private:
  bool Append(const std::string& line);
  bool Fail(const std::string& text);

  std::string dest_real_;
  std::string directory_;
  std::string error_;
  std::set<std::string> recorded_;  // relative names, ASCII case folded
  std::unique_ptr<AppendOnlyFile> manifest_;
  int kept_ = 0;
};

/// Removes the newest backup directories as long as they hold no manifest: a run killed before
/// it changed anything made them. Then "SETUPBAK" when it is empty.
void RemoveUnstartedBackups(const std::string& dest_dir);

/// Removes all but the newest Keep backup directories of DestDir.
void RemoveOlderBackups(const std::string& dest_dir, int keep);

enum class RollbackOutcome {
  kRestored,  ///< the installation is as it was before its last upgrade; the backup is gone
  kNothing,   ///< no backup that fits the installed release; nothing was changed
  kFailed,    ///< a file could not be restored; what is done stays done, and a rerun goes on
};

struct RollbackResult {
  RollbackOutcome outcome = RollbackOutcome::kNothing;
  std::string from;  ///< the release the installation had before the rollback
  std::string to;    ///< the release it has after it
  std::string source;
  int files = 0;  ///< files restored or removed
  std::string refusal;  ///< kNothing: why
};

/// Restores DestDir as it was before the upgrade whose backup is the newest: every added file
/// removed, every kept file renamed back under its name, "kelvane.msg" last, then the backup
/// directory removed (and "SETUPBAK" when it is empty). A completed upgrade is rolled back only
/// while its release is installed, an unfinished one while the release it started from still is.
/// Safe to interrupt and to run again. Every step and failure is a line through LogLine; a
/// refusal (kNothing) is not, its text is the result's.
RollbackResult RollBackLastUpgrade(const std::string& dest_dir, const std::function<void(std::string_view)>& log_line);
