/*
 * Preserves the old state of each file a run is about to change, so that a rollback can put it
 * back. Start opens or continues a backup directory and its manifest, KeepBeforeChange goes ahead
 * of a change, and Finish writes the outcome. The manifest grows by appended lines only. recorded_
 * holds the names already dealt with in this backup, while pending_ holds files changed since
 * their last checksum line, which the next KeepBeforeChange or Finish writes.
 */
#include "board/backup_writer.h"


#include <algorithm>
#include <cerrno>
#include <cstring>

#include "board/backup_pruning.h"
#include "board/board_identity.h"
#include "board/installed_tree.h"
#include "board/own_names.h"
#include "host/confined_path.h"
#include "host/file_system.h"
#include "host/host_path.h"
#include "support/line_escape.h"

BackupWriter::~BackupWriter() = default;

bool BackupWriter::Fail(const std::string& text) {
  error_ = text;
  return false;
}

bool BackupWriter::Inside(const std::string& path) {
  return host::StaysInside(dest_dir_, path) ||
         Fail("cannot keep files in " + path + ": it lies outside " + dest_dir_ + " or behind a symbolic link");
}

// Uses manifest_ without a check, so Start must have succeeded before KeepBeforeChange runs; of
// the callers, Finish alone tests for a missing manifest.
bool BackupWriter::Append(const std::string& lines) {
  if (manifest_->Append(lines)) return true;
  return Fail("cannot write " + host::Join(directory_, kManifestName) + ": " + std::strerror(errno));
}

bool BackupWriter::Start(const std::string& dest_dir, BackupKind kind, const std::string& from,
                         const std::string& source, const std::string& date) {
  dest_dir_ = dest_dir;
  dest_real_ = host::RealPath(dest_dir);
  if (dest_real_.empty()) return Fail("cannot find " + dest_dir + ": " + std::strerror(errno));
  // Comes before ListBackups, so that both the choice to continue and the next number rest on what
  // is left afterwards.
  RemoveUnstartedBackups(dest_dir);
  const std::string identity = BoardIdentity(dest_dir);
  const std::string root = BackupRoot(dest_dir);
  if (!host::StaysInside(dest_dir, host::Join(root, kManifestName)))
    return Fail(root + " lies outside " + dest_dir + " or behind a symbolic link");
  if (!host::IsEnterableDirectory(root) && !host::MakeDirectory(root))
    return Fail("cannot make " + root + ": " + std::strerror(errno));
  const std::vector<std::string> backups = ListBackups(dest_dir);
  if (!backups.empty()) {
    const auto last = ReadBackupManifest(backups.back());
    // A backup that completed, whose rollback has begun or which is superseded is left as it is,
    // and the run gets a new directory with the next number.
    if (last && !last->completed && !last->rollback_started && !last->superseded &&
        last->kind == kind && last->from == from && last->board == identity) {
      directory_ = backups.back();
      if (!Inside(host::Join(directory_, kManifestName))) return false;
      // Names from the earlier attempt count as kept already. Otherwise this run would keep the
      // files that attempt had changed as if they were the originals.
      for (const auto* names : {&last->replaced, &last->added})
        for (const std::string& name : *names) recorded_.insert(FoldedName(name));
      // Taken from the manifest and not from the tree, so that directories the earlier attempt
      // made still count as made by the run when Finish compares.
      directories_before_.insert(last->directories.begin(), last->directories.end());
      manifest_ = std::make_unique<AppendOnlyFile>(host::Join(directory_, kManifestName));
      if (!manifest_->IsOpen()) return Fail("cannot write " + host::Join(directory_, kManifestName) + ": " + std::strerror(errno));
      return Append(ManifestLine("resumed", date));
    }
  }
  // One more than the newest number: after 7 comes 8, even if 3 is gone. Gaps are not refilled, so
  // the order of numbers stays the order of age.
  const int number = backups.empty() ? 1 : BackupNumber(BaseNameOf(backups.back())) + 1;
  directory_ = host::Join(root, std::to_string(number));
  if (!Inside(host::Join(directory_, kManifestName))) return false;
  if (!host::MakeDirectory(directory_)) return Fail("cannot make " + directory_ + ": " + std::strerror(errno));
  manifest_ = std::make_unique<AppendOnlyFile>(host::Join(directory_, kManifestName));
  if (!manifest_->IsOpen()) return Fail("cannot write " + host::Join(directory_, kManifestName) + ": " + std::strerror(errno));
  // The header is gathered in one string and appended in one call after setup.sel has been dealt
  // with, so the line saying that the choices are kept is written only once they are.
  std::string header = std::string(kManifestHeader) + "\n";
  if (kind == BackupKind::kNewInstallation) header += ManifestLine("kind", "new");
  header += ManifestLine("date", date) + ManifestLine("from", from) + ManifestLine("source", source);
  if (!identity.empty()) header += ManifestLine("board", identity);
  header += std::string(kChecksumsBeforeLine) + "\n";
  // The run may make directories of the installed tree; a rollback removes those it made.
  for (const std::string& directory : InstalledDirectories(dest_real_)) {
    header += ManifestLine("dir", directory);
    directories_before_.insert(directory);
  }
  // The run rewrites the record of the installation's languages; a rollback puts it back.
  const std::string choices = host::ResolvePath(host::Join(dest_dir, "setup.sel"));
  std::string error;
  if (!host::Exists(choices)) {
    header += ManifestLine("choices", "none");
  } else if (!Inside(host::Join(directory_, kKeptChoicesName))) {
    return false;
  } else if (KeepFileAs(choices, host::Join(directory_, kKeptChoicesName), error)) {
    header += ManifestLine("choices", "kept");
  } else {
    return Fail(error);
  }
  if (!Append(header)) return false;
  // The manifest's name must be on disk as well before the first file changes.
  if (!SyncDirectoryEntries(directory_) || !SyncDirectoryEntries(root))
    return Fail("cannot sync " + directory_ + ": " + std::strerror(errno));
  return true;
}

// Empty means that nothing is to be kept: the path lies outside the destination, or its last or
// first component is one of the program's own names. Testing the first component covers whatever
// lies deeper in the backup directory, such as SETUPBAK/3/x.
std::string BackupWriter::RelativeName(const std::string& path, std::string& resolved) const {
  resolved = host::ResolvePath(path);
  if (IsProgramOwnName(BaseNameOf(resolved))) return {};
  const std::string relative = RelativeToDestination(dest_real_, resolved);
  if (relative.empty() || IsProgramOwnName(relative.substr(0, relative.find('/')))) return {};
  return relative;
}

// The "left" lines of the files changed since their last one: each change is complete once the
// run asks for the next, so these are what the run left in them.
std::string BackupWriter::PendingLines() {
  std::string lines;
  for (const std::string& relative : pending_) {
    // A file that is gone by now, or is no regular file, gets no line.
    if (const auto checksum = ChecksumOfFile(PathBelow(dest_real_, relative))) lines += LeftLine(relative, *checksum);
  }
  pending_.clear();
  return lines;
}

// One append, made before the change, carries the checksums of files changed earlier, the entry
// for this file and the checksum of the coming bytes. A second change does not keep the file
// again, since the backup must hold what was there before the first one. A path that RelativeName
// leaves out gives true with nothing recorded.
bool BackupWriter::KeepBeforeChange(const std::string& path, const std::optional<FileChecksum>& coming) {
  std::string resolved;
  const std::string relative = RelativeName(path, resolved);
  if (relative.empty()) return true;
  std::string lines = PendingLines();
  const std::string coming_line = coming ? LeftLine(relative, *coming) : std::string();
  // A file is recorded only once it is kept: after a failed keep, every later change of it is refused too.
  const std::string folded = FoldedName(relative);
  if (recorded_.contains(folded)) {
    // Listed after PendingLines has emptied the list, so this file's checksum is taken at the next
    // call, when its change is done.
    if (std::find(pending_.begin(), pending_.end(), relative) == pending_.end()) pending_.push_back(relative);
    lines += coming_line;
    return lines.empty() || Append(lines);
  }
  const bool kept = [&] {
    const std::optional<host::FileStatus> info = host::LinkStatusOf(resolved);
    if (!info) return Append(lines + ManifestLine("added", relative) + coming_line);
    if (info->kind != host::EntryKind::kRegular) return Fail("cannot keep " + resolved + ": not a regular file");
    if (!Inside(PathBelow(directory_, relative))) return false;
    if (!MakeParentDirectories(directory_, relative))
      return Fail("cannot make a directory in " + directory_ + ": " + std::strerror(errno));
    std::string error;
    // The file is kept before its "replaced" line is written, so the manifest does not name a kept
    // file that was never made.
    if (!KeepFileAs(resolved, PathBelow(directory_, relative), error)) return Fail(error);
    ++kept_;
    return Append(lines + ManifestLine("replaced", relative) + coming_line);
  }();
  if (kept) {
    recorded_.insert(folded);
    if (std::find(pending_.begin(), pending_.end(), relative) == pending_.end()) pending_.push_back(relative);
  }
  return kept;
}

void BackupWriter::NoteChanged(const std::string& path) {
  std::string resolved;
  const std::string relative = RelativeName(path, resolved);
  // A file without a "replaced" or "added" entry is passed over, as a checksum line would have no
  // entry to belong to.
  if (relative.empty() || !recorded_.count(FoldedName(relative))) return;
  if (std::find(pending_.begin(), pending_.end(), relative) == pending_.end()) pending_.push_back(relative);
}

void BackupWriter::Finish(bool completed, const std::string& to) {
  if (!manifest_) return;
  std::string lines = PendingLines();
  // What the tree holds now, less directories_before_, is what the run made: with a and b before
  // and a, b and c now, only c gets a line.
  for (const std::string& directory : InstalledDirectories(dest_real_))
    if (!directories_before_.count(directory)) lines += ManifestLine("made", directory);
  if (completed) lines += ManifestLine("to", to);
  lines += completed ? "completed\n" : "failed\n";
  Append(lines);
}
