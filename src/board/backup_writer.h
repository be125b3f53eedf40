#pragma once
// What a run replaces in an installed board is kept in a directory of the program's own in the
// destination, "SETUPBAK/<n>/", one per run, with a manifest of what was replaced and added and
// of what the run left in each file it changed. The manifest is synced before the first change
// and with each one, so also a run that was killed can be rolled back. A kept file is a hard link
// to the old one where the file system allows it (the replacement is a rename, so the old
// contents stay with the link and cost no copy), else a copy. The bytes of each change are
// recorded before it is made.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "board/backup_manifest.h"
#include "host/kept_file.h"

class BackupWriter {
 public:
  BackupWriter() = default;
  ~BackupWriter();
  BackupWriter(const BackupWriter&) = delete;
  BackupWriter& operator=(const BackupWriter&) = delete;

  /// Starts keeping for a run of Kind on DestDir, whose installed release is From; the manifest
  /// carries the installation's identity (BoardIdentity). When the newest backup belongs to a run
  /// of this installation, of the same kind, from the same release, that did not complete
  /// (and is now run again), it is continued, so that a rollback still returns to the installation before
  /// the first attempt; otherwise the next "SETUPBAK/<n>" is made, and the record of the
  /// installation's languages is kept in it. False, with Error, when the directory or its
  /// manifest cannot be made and synced.
  bool Start(const std::string& dest_dir, BackupKind kind, const std::string& from, const std::string& source,
             const std::string& date);

  /// Before the file at Path (in DestDir or below) changes: keeps it when it exists, else records
  /// that the run adds it; each file once per backup. Coming, the checksum of the bytes the change
  /// writes, is recorded with it, so that a rollback of a run killed right after the change still
  /// tells the run's bytes from the sysop's; so is what the run left in the file changed before.
  /// False, with Error, when it could not be kept or recorded; the file must then not change.
  bool KeepBeforeChange(const std::string& path, const std::optional<FileChecksum>& coming = std::nullopt);

  /// The file at Path, already kept or recorded, changed once more.
  void NoteChanged(const std::string& path);

  /// Records how the run ended (To: the installed release after it), what it left in the files
  /// it changed last and the directories it made.
  void Finish(bool completed, const std::string& to);

  const std::string& Directory() const { return directory_; }
  const std::string& Error() const { return error_; }
  int KeptCount() const { return kept_; }

 private:
  bool Append(const std::string& lines);
  bool Fail(const std::string& text);
  /// False, with Error, when Path in the backup does not stay inside the destination.
  bool Inside(const std::string& path);
  std::string RelativeName(const std::string& path, std::string& resolved) const;
  std::string PendingLines();

  std::string dest_dir_;
  std::string dest_real_;
  std::string directory_;
  std::string error_;
  std::set<std::string> recorded_;  // relative names, ASCII case folded
  std::vector<std::string> pending_;  // changed since their last "left" line
  std::set<std::string> directories_before_;
  std::unique_ptr<AppendOnlyFile> manifest_;
  int kept_ = 0;
};
