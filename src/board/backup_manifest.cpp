/*
 * Writes and reads the line-based record of a backup and finds the backup directories of a
 * destination. ManifestLine and LeftLine make the lines that ReadBackupManifest later splits at
 * the first space and sorts by key into a BackupManifest. Names are unescaped and checked on the
 * way in, and the first bad one is noted, not dropped. ListBackups relies on BackupNumber to tell
 * numbered backups from other entries beside them.
 */
#include "board/backup_manifest.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>

#include "board/own_names.h"
#include "host/confined_path.h"
#include "host/file_system.h"
#include "host/host_path.h"
#include "support/line_escape.h"
#include "support/text_lines.h"

namespace {

// Takes the size in decimal and the CRC as exactly eight hex digits, the width LeftLine writes:
// "12" and "0000abcd" give size 12 and CRC 43981. The views are copied into strings because
// strtoull and strtoul need a terminating zero.
std::optional<FileChecksum> ParseChecksum(std::string_view size, std::string_view crc) {
  if (size.empty() || crc.size() != 8) return std::nullopt;
  char* end = nullptr;
  const std::string size_text(size), crc_text(crc);
  FileChecksum checksum;
  checksum.size = std::strtoull(size_text.c_str(), &end, 10);
  // The number must use up the whole text: "12x" stops at the x and is rejected.
  if (*end != '\0') return std::nullopt;
  checksum.crc = static_cast<std::uint32_t>(std::strtoul(crc_text.c_str(), &end, 16));
  if (*end != '\0') return std::nullopt;
  return checksum;
}

// "left SIZE CRC NAME": the name may hold spaces, so it comes last.
void ReadLeft(std::string_view value, BackupManifest& manifest) {
  // In "12 0000abcd a b.txt" the spaces found are at 2 and 11, so the CRC is the 8 characters
  // between them and the name is "a b.txt".
  const std::size_t first = value.find(' ');
  if (first == std::string_view::npos) return;
  const std::size_t second = value.find(' ', first + 1);
  if (second == std::string_view::npos) return;
  const auto checksum = ParseChecksum(value.substr(0, first), value.substr(first + 1, second - first - 1));
  // Repeated lines for one file add up under its folded name in the order read. A line whose
  // numbers do not parse is dropped without an error.
  if (checksum) manifest.left[FoldedName(UnescapeLine(value.substr(second + 1)))].push_back(*checksum);
}

// The name a line gives that must stay below the destination; nullopt for a line that gives none.
std::optional<std::string> NameOfLine(std::string_view key, std::string_view raw, const std::string& value) {
  for (std::string_view named : {"replaced", "added", "dir", "made"})
    if (key == named) return value;
  if (key == "left") {
    // Splits the still escaped text just as ReadLeft does, so the name checked is the name stored.
    // A line with fewer than two spaces gives no name, and ReadLeft ignores it too.
    const std::size_t first = raw.find(' ');
    const std::size_t second = first == std::string_view::npos ? first : raw.find(' ', first + 1);
    if (second != std::string_view::npos) return UnescapeLine(raw.substr(second + 1));
  }
  return std::nullopt;
}

// A rollback value may be empty but otherwise must be a single component, as it names one
// directory. Keys that carry no name pass.
bool IsSafeLine(std::string_view key, std::string_view raw, const std::string& value) {
  if (key == "rollback") return value.empty() || (host::IsRecordedName(value) && value.find('/') == std::string::npos);
  const std::optional<std::string> name = NameOfLine(key, raw, value);
  return !name || host::IsRecordedName(*name);
}

}  // namespace

std::string ManifestLine(std::string_view key, std::string_view value) {
  return std::string(key) + " " + EscapeForLine(value) + "\n";
}

// The zero padding matters: ParseChecksum refuses a CRC that is not eight characters long, so
// 43981 is written as "0000abcd".
std::string LeftLine(std::string_view name, const FileChecksum& checksum) {
  char crc[16];
  std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(checksum.crc));
  return "left " + std::to_string(checksum.size) + " " + crc + " " + EscapeForLine(name) + "\n";
}

std::optional<BackupManifest> ReadBackupManifest(const std::string& backup_directory) {
  const auto text = host::ReadFile(host::Join(backup_directory, kManifestName));
  // The newline belongs to the test, so a file cut off within its header counts as no manifest.
  if (!text || !text->starts_with(std::string(kManifestHeader) + "\n")) return std::nullopt;
  BackupManifest manifest;
  int number = 0;
  for (const std::string_view line : CompleteLines(*text)) {
    ++number;
    const std::size_t space = line.find(' ');
    const std::string_view key = line.substr(0, space);
    const std::string_view raw = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    const std::string value = UnescapeLine(raw);
    // Only the first such line is noted, and its entry still lands in its list below, so callers
    // must look at unsafe_line before they use the names.
    if (manifest.unsafe_line.empty() && !IsSafeLine(key, raw, value))
      manifest.unsafe_line = std::to_string(number) + ": " + EscapeForLine(UnescapeLine(line));
    // Any kind other than "new" reads as an upgrade. For date, from, to, source and choices a
    // later line replaces an earlier one; board and rollback keep the first value that is not
    // empty.
    if (key == "kind") manifest.kind = value == "new" ? BackupKind::kNewInstallation : BackupKind::kUpgrade;
    else if (key == "date") manifest.date = value;
    else if (key == "from") manifest.from = value;
    else if (key == "to") manifest.to = value;
    else if (key == "source") manifest.source = value;
    else if (key == "board") {
      if (manifest.board.empty()) manifest.board = value;
    }
    else if (key == "replaced") manifest.replaced.push_back(value);
    else if (key == "added") manifest.added.push_back(value);
    else if (key == "dir") manifest.directories.push_back(value);
    else if (key == "made") manifest.made.push_back(value);
    else if (key == "left") ReadLeft(raw, manifest);
    else if (line == kChecksumsBeforeLine) manifest.checksums_before = true;
    else if (key == "choices") manifest.choices = value == "kept" ? KeptChoices::kKept : KeptChoices::kNone;
    else if (key == "completed") manifest.completed = true;
    else if (key == "failed") manifest.failed = true;
    else if (key == "superseded") manifest.superseded = true;
    else if (key == "rollback") {
      manifest.rollback_started = true;
      // A rollback that is run again appends another line; keeping the first date keeps the same
      // directory name for what was set aside.
      if (manifest.rollback_date.empty()) manifest.rollback_date = value;
    }
  }
  return manifest;
}

std::string BackupRoot(const std::string& dest_dir) {
  return host::ResolvePath(host::Join(dest_dir, kBackupDirectoryName));
}

int BackupNumber(std::string_view name) {
  // Six digits at most, so atoi cannot overflow. "12" gives 12, while "KEPT" and an empty name
  // give -1.
  if (name.empty() || name.size() > 6 || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return -1;
  return std::atoi(std::string(name).c_str());
}

std::vector<std::string> ListBackups(const std::string& dest_dir) {
  const std::string root = BackupRoot(dest_dir);
  std::vector<std::pair<int, std::string>> numbered;
  for (const host::DirEntry& entry : host::ListMatching(host::Join(root, "*"), host::ListDirectories::kInclude)) {
    const int number = BackupNumber(entry.name);
    if (entry.is_directory && number >= 0) numbered.emplace_back(number, host::Join(root, entry.name));
  }
  // Sorts by the number, not the text, so 10 comes after 9.
  std::sort(numbered.begin(), numbered.end());
  std::vector<std::string> out;
  for (auto& [number, path] : numbered) out.push_back(std::move(path));
  return out;
}

// A run that died early has no "to" line, and its part is left out: "the upgrade from 1.50". A new
// installation over an old board reads "the new installation of 1.61 over 1.50".
std::string BackupRunText(const BackupManifest& manifest) {
  if (manifest.kind == BackupKind::kNewInstallation)
    return "the new installation" + (manifest.to.empty() ? std::string() : " of " + manifest.to) +
           (manifest.from.empty() ? std::string() : " over " + manifest.from);
  return "the upgrade from " + manifest.from + (manifest.to.empty() ? std::string() : " to " + manifest.to);
}
