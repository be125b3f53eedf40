#include "board/backup_writer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "controlfiles/installed_version.h"
#include "installation/temporary_names.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "support/line_escape.h"

namespace {

constexpr std::string_view kManifestHeader = "Kelvane setup backup";
constexpr std::string_view kMainMessageFile = "kelvane.msg";

std::string Folded(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string RealPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return {};
  std::string out(real);
  std::free(real);
  return out;
}

// The directories below Root, relative to it, without the backups.
std::vector<std::string> InstalledDirectories(const std::string& root) {
  std::vector<std::string> directories;
  std::error_code ignored;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    if (!it->is_directory(ignored) || it->is_symlink(ignored)) continue;
    const std::string relative = std::filesystem::relative(it->path(), root, ignored).string();
    if (it.depth() == 0 && Folded(relative) == "setupbak") {
      it.disable_recursion_pending();
      continue;
    }
    directories.push_back(relative);
  }
  return directories;
}

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string BackupRoot(const std::string& dest_dir) {
  return fs_layer::ResolvePath(host::Join(dest_dir, kBackupDirectoryName));
}

// A backup directory's name is its number; anything else in "SETUPBAK" is not one of them.
int BackupNumber(std::string_view name) {
  if (name.empty() || name.size() > 6 || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return -1;
  return std::atoi(std::string(name).c_str());
}

// Makes the directories of Relative (a '/'-separated name of a file) below Root.
bool MakeParentDirectories(const std::string& root, std::string_view relative) {
  std::string path = root;
  std::size_t start = 0;
  for (std::size_t slash; (slash = relative.find('/', start)) != std::string_view::npos; start = slash + 1) {
    path = host::Join(path, relative.substr(start, slash - start));
    if (!fs_layer::IsEnterableDirectory(path) && !fs_layer::MakeDirectory(path)) return false;
  }
  return true;
}

}  // namespace

bool IsProgramOwnName(std::string_view name) {
  static constexpr std::string_view kOwnNames[] = {"setupbak", "setup.his", "setup.lck", "setup.sel"};
  if (std::find(std::begin(kDestinationTempFiles), std::end(kDestinationTempFiles), Folded(name)) != std::end(kDestinationTempFiles))
    return true;
  const std::string folded = Folded(name);
  return std::find(std::begin(kOwnNames), std::end(kOwnNames), folded) != std::end(kOwnNames);
}

std::optional<BackupManifest> ReadBackupManifest(const std::string& backup_directory) {
  const auto text = fs_layer::ReadFile(host::Join(backup_directory, kManifestName));
  if (!text || !text->starts_with(std::string(kManifestHeader) + "\n")) return std::nullopt;
  BackupManifest manifest;
  std::size_t start = 0;
  while (start < text->size()) {
    std::size_t end = text->find('\n', start);
    // A line that a killed run left without its end was never acted on.
    if (end == std::string::npos) break;
    const std::string_view line = std::string_view(*text).substr(start, end - start);
    start = end + 1;
    const std::size_t space = line.find(' ');
    const std::string_view key = line.substr(0, space);
    const std::string value = space == std::string_view::npos ? std::string() : UnescapeLine(line.substr(space + 1));
    if (key == "date") manifest.date = value;
    else if (key == "from") manifest.from = value;
    else if (key == "to") manifest.to = value;
    else if (key == "source") manifest.source = value;
    else if (key == "replaced") manifest.replaced.push_back(value);
    else if (key == "added") manifest.added.push_back(value);
    else if (key == "dir") manifest.directories.push_back(value);
    else if (key == "completed") manifest.completed = true;
    else if (key == "failed") manifest.failed = true;
    else if (key == "rollback") manifest.rollback_started = true;
  }
  return manifest;
}

std::vector<std::string> ListBackups(const std::string& dest_dir) {
  const std::string root = BackupRoot(dest_dir);
  std::vector<std::pair<int, std::string>> numbered;
  for (const fs_layer::DirEntry& entry : fs_layer::ListMatching(host::Join(root, "*"), fs_layer::ListDirectories::kInclude)) {
    const int number = BackupNumber(entry.name);
    if (entry.is_directory && number >= 0) numbered.emplace_back(number, host::Join(root, entry.name));
  }
  std::sort(numbered.begin(), numbered.end());
  std::vector<std::string> out;
  for (auto& [number, path] : numbered) out.push_back(std::move(path));
  return out;
}

UpgradeBackup::~UpgradeBackup() = default;

bool UpgradeBackup::Fail(const std::string& text) {
  error_ = text;
  return false;
}

bool UpgradeBackup::Append(const std::string& line) {
  if (manifest_->Append(line + "\n")) return true;
  return Fail("cannot write " + host::Join(directory_, kManifestName) + ": " + std::strerror(errno));
}

bool UpgradeBackup::Start(const std::string& dest_dir, const std::string& from, const std::string& source,
                          const std::string& date) {
  dest_real_ = RealPath(dest_dir);
  if (dest_real_.empty()) return Fail("cannot find " + dest_dir + ": " + std::strerror(errno));
  RemoveUnstartedBackups(dest_dir);
  const std::string root = BackupRoot(dest_dir);
  if (!fs_layer::IsEnterableDirectory(root) && !fs_layer::MakeDirectory(root))
    return Fail("cannot make " + root + ": " + std::strerror(errno));
  const std::vector<std::string> backups = ListBackups(dest_dir);
  if (!backups.empty()) {
    const auto last = ReadBackupManifest(backups.back());
    if (last && !last->completed && !last->rollback_started && last->from == from) {
      directory_ = backups.back();
      for (const auto* names : {&last->replaced, &last->added})
        for (const std::string& name : *names) recorded_.insert(Folded(name));
      manifest_ = std::make_unique<AppendOnlyFile>(host::Join(directory_, kManifestName));
      if (!manifest_->IsOpen()) return Fail("cannot write " + host::Join(directory_, kManifestName) + ": " + std::strerror(errno));
      return Append("resumed " + EscapeForLine(date));
    }
  }
  const int number = backups.empty() ? 1 : BackupNumber(BaseName(backups.back())) + 1;
  directory_ = host::Join(root, std::to_string(number));
  if (!fs_layer::MakeDirectory(directory_)) return Fail("cannot make " + directory_ + ": " + std::strerror(errno));
  manifest_ = std::make_unique<AppendOnlyFile>(host::Join(directory_, kManifestName));
  if (!manifest_->IsOpen()) return Fail("cannot write " + host::Join(directory_, kManifestName) + ": " + std::strerror(errno));
  std::string header = std::string(kManifestHeader) + "\ndate " + EscapeForLine(date) + "\nfrom " + EscapeForLine(from) +
                       "\nsource " + EscapeForLine(source);
  // The run may make directories of the installed tree; a rollback removes those it made.
  for (const std::string& directory : InstalledDirectories(dest_real_)) header += "\ndir " + EscapeForLine(directory);
  if (!Append(header)) return false;
  // The manifest's name must be on disk as well before the first file changes.
  if (!SyncDirectoryEntries(directory_) || !SyncDirectoryEntries(root))
    return Fail("cannot sync " + directory_ + ": " + std::strerror(errno));
  return true;
}

bool UpgradeBackup::KeepBeforeChange(const std::string& path) {
  const std::string resolved = fs_layer::ResolvePath(path);
  const std::string name = BaseName(resolved);
  const std::string directory = RealPath(host::DirectoryOf(resolved));
  if (IsProgramOwnName(name) || directory.empty()) return true;
  std::string relative;
  if (directory == dest_real_) {
    relative = name;
  } else if (directory.starts_with(dest_real_ + "/")) {
    relative = directory.substr(dest_real_.size() + 1) + "/" + name;
  } else {
    return true;
  }
  if (IsProgramOwnName(relative.substr(0, relative.find('/')))) return true;
  if (!recorded_.insert(Folded(relative)).second) return true;

  struct stat info;
  if (lstat(resolved.c_str(), &info) != 0) return Append("added " + EscapeForLine(relative));
  if (!S_ISREG(info.st_mode)) return Fail("cannot keep " + resolved + ": not a regular file");
  if (!MakeParentDirectories(directory_, relative))
    return Fail("cannot make a directory in " + directory_ + ": " + std::strerror(errno));
  std::string error;
  if (!KeepFileAs(resolved, host::Join(directory_, relative), error)) return Fail(error);
  ++kept_;
  return Append("replaced " + EscapeForLine(relative));
}

void UpgradeBackup::Finish(bool completed, const std::string& to) {
  if (!manifest_) return;
  if (completed) Append("to " + EscapeForLine(to));
  Append(completed ? "completed" : "failed");
}

void RemoveOlderBackups(const std::string& dest_dir, int keep) {
  const std::vector<std::string> backups = ListBackups(dest_dir);
  const std::size_t kept = static_cast<std::size_t>(std::max(keep, 0));
  if (backups.size() <= kept) return;
  for (std::size_t i = 0; i < backups.size() - kept; ++i) {
    std::error_code ignored;
    std::filesystem::remove_all(backups[i], ignored);
  }
  if (backups.size() > 0 && kept == 0) fs_layer::RemoveDirectory(BackupRoot(dest_dir));
}

namespace {

// Removes what the backup directory still holds (its files were ours: kept copies and the
// manifest, which goes last), then the directory itself and an empty "SETUPBAK".
void RemoveBackupDirectory(const std::string& dest_dir, const std::string& backup) {
  std::error_code ignored;
  std::vector<std::filesystem::path> entries;
  for (auto it = std::filesystem::recursive_directory_iterator(backup, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->path() != std::filesystem::path(backup) / kManifestName) entries.push_back(it->path());
  }
  // Deepest first, so each directory is empty when its turn comes; the manifest last of all, so
  // that a rollback interrupted here still finds its record.
  std::sort(entries.begin(), entries.end(), std::greater<>());
  for (const auto& entry : entries) std::filesystem::remove(entry, ignored);
  std::filesystem::remove(std::filesystem::path(backup) / kManifestName, ignored);
  std::filesystem::remove(backup, ignored);
  fs_layer::RemoveDirectory(BackupRoot(dest_dir));
}

}  // namespace

void RemoveUnstartedBackups(const std::string& dest_dir) {
  std::vector<std::string> backups = ListBackups(dest_dir);
  while (!backups.empty() && !ReadBackupManifest(backups.back())) {
    RemoveBackupDirectory(dest_dir, backups.back());
    backups.pop_back();
  }
  fs_layer::RemoveDirectory(BackupRoot(dest_dir));
}

RollbackResult RollBackLastUpgrade(const std::string& dest_dir, const std::function<void(std::string_view)>& log_line) {
  RollbackResult result;
  auto log = [&](const std::string& line) {
    if (log_line) log_line(line);
  };
  RemoveUnstartedBackups(dest_dir);
  const std::vector<std::string> backups = ListBackups(dest_dir);
  const std::optional<BackupManifest> manifest =
      backups.empty() ? std::nullopt : ReadBackupManifest(backups.back());
  const std::string backup = backups.empty() ? std::string() : backups.back();
  if (!manifest) {
    result.refusal = "There is no upgrade to roll back in " + dest_dir + ".";
    return result;
  }
  const InstalledVersion installed = ReadInstalledVersion(dest_dir);
  result.from = installed.version;
  result.to = manifest->from;
  result.source = manifest->source;
  // An upgrade killed after it replaced the main message file names its new release, which its
  // manifest does not know yet.
  const bool message_file_replaced =
      std::any_of(manifest->replaced.begin(), manifest->replaced.end(),
                  [](const std::string& name) { return Folded(name) == kMainMessageFile; });
  const bool fits = manifest->completed ? installed.version == manifest->to
                                        : installed.version == manifest->from || message_file_replaced;
  if (!manifest->rollback_started && (!installed.readable || !fits)) {
    result.refusal = ("The last backup, " + backup + ", was made by the upgrade from " + manifest->from +
        (manifest->completed ? " to " + manifest->to : std::string(", which did not complete,")) +
        " but the installed release is " + (installed.readable ? installed.version : std::string("unknown")) +
        "; nothing was restored.");
    return result;
  }
  {
    AppendOnlyFile record(host::Join(backup, kManifestName));
    if (!record.Append("rollback\n")) {
      log("Cannot write " + host::Join(backup, kManifestName) + ": " + std::strerror(errno) + "; nothing was restored.");
      result.outcome = RollbackOutcome::kFailed;
      return result;
    }
  }
  log("Rolling back the upgrade from " + manifest->from + " of " + manifest->date + " (" + backup + ") ...");

  // What an interrupted upgrade left of its temporary files goes too.
  for (std::string_view name : kDestinationTempFiles) {
    const std::string path = fs_layer::ResolvePath(host::Join(dest_dir, name));
    if (fs_layer::Exists(path) && fs_layer::DeleteFile(path)) log("Removed " + path);
  }
  std::set<std::string> replaced;
  for (const std::string& name : manifest->replaced) replaced.insert(Folded(name));
  for (auto it = manifest->added.rbegin(); it != manifest->added.rend(); ++it) {
    if (replaced.count(Folded(*it)) != 0) continue;
    const std::string path = fs_layer::ResolvePath(host::Join(dest_dir, *it));
    if (!fs_layer::Exists(path)) continue;
    if (!fs_layer::DeleteFile(path)) {
      log("Cannot remove " + path + ": " + std::strerror(errno));
      result.outcome = RollbackOutcome::kFailed;
      return result;
    }
    log("Removed " + path);
    ++result.files;
  }
  // The main message file names the installed release, so it goes back last: until then a rerun
  // still finds the release this backup was made for.
  std::vector<std::string> order;
  for (const std::string& name : manifest->replaced)
    if (Folded(name) != kMainMessageFile) order.push_back(name);
  for (const std::string& name : manifest->replaced)
    if (Folded(name) == kMainMessageFile) order.push_back(name);
  for (const std::string& name : order) {
    const std::string kept = host::Join(backup, name);
    if (!fs_layer::Exists(kept)) continue;  // restored by an interrupted rollback
    const std::string path = fs_layer::ResolvePath(host::Join(dest_dir, name));
    if (!fs_layer::RenameFile(kept, path)) {
      log("Cannot restore " + path + ": " + std::strerror(errno));
      result.outcome = RollbackOutcome::kFailed;
      return result;
    }
    log("Restored " + path);
    ++result.files;
  }
  const std::string dest_real = RealPath(dest_dir);
  std::vector<std::string> made = InstalledDirectories(dest_real);
  std::sort(made.begin(), made.end(), std::greater<>());
  for (const std::string& directory : made) {
    if (std::find(manifest->directories.begin(), manifest->directories.end(), directory) != manifest->directories.end())
      continue;
    const std::string path = host::Join(dest_real, directory);
    if (fs_layer::RemoveDirectory(path)) log("Removed " + path);
  }
  fs_layer::SyncFileSystem(dest_dir);
  RemoveBackupDirectory(dest_dir, backup);
  result.to = ReadInstalledVersion(dest_dir).version;
  log("Rollback completed: the installation is as it was before the upgrade to " +
      (manifest->to.empty() ? std::string("a new release") : manifest->to) + ".");
  result.outcome = RollbackOutcome::kRestored;
  return result;
}
