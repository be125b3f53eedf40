/*
 * Reads, makes and hands out the id that ties a board's history to its backup manifests.
 * GiveBoardIdentity first asks BoardIdentity, and only when that finds none does it draw a new id,
 * append it to the history and then to the manifests without one.
 */
#include "board/board_identity.h"

#include <algorithm>
#include <random>

#include "board/backup_manifest.h"
#include "host/confined_path.h"
#include "host/file_system.h"
#include "host/host_path.h"
#include "host/kept_file.h"
#include "installation/own_names.h"
#include "support/text_lines.h"

namespace {

constexpr std::string_view kIdentityKey = "identity\t";
constexpr std::size_t kIdentityLength = 32;

// Upper-case digits are refused; NewBoardIdentity writes lower case only.
bool IsIdentity(std::string_view text) {
  return text.size() == kIdentityLength &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string HistoryPath(const std::string& dest_dir) {
  return host::ResolvePath(host::Join(dest_dir, kHistoryFileName));
}

}  // namespace

std::string NewBoardIdentity() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device source;
  std::string identity;
  while (identity.size() < kIdentityLength) {
    const unsigned value = source();
    // Each draw yields up to eight digits, lowest four bits first: 0x1234abcd gives dcba4321, and
    // four draws fill the 32.
    for (int shift = 0; shift < 32 && identity.size() < kIdentityLength; shift += 4) identity += kHex[(value >> shift) & 15];
  }
  return identity;
}

std::string BoardIdentity(const std::string& dest_dir) {
  const auto text = host::ReadFile(HistoryPath(dest_dir));
  if (!text) return {};
  // A malformed identity line is skipped and the search goes on, so the first well-formed one
  // counts.
  for (const std::string_view line : CompleteLines(*text))
    if (line.starts_with(kIdentityKey) && IsIdentity(line.substr(kIdentityKey.size())))
      return std::string(line.substr(kIdentityKey.size()));
  return {};
}

std::string GiveBoardIdentity(const std::string& dest_dir) {
  if (std::string identity = BoardIdentity(dest_dir); !identity.empty()) return identity;
  const std::string identity = NewBoardIdentity();
  const std::string history = HistoryPath(dest_dir);
  if (!host::StaysInside(dest_dir, history) ||
      !AppendOnlyFile(history).Append(std::string(kIdentityKey) + identity + "\n"))
    return {};
  // Reached only once the id has been appended to the history, so no manifest is given an id that
  // the history could not record. A manifest that names a board already keeps that name.
  for (const std::string& backup : ListBackups(dest_dir)) {
    const auto manifest = ReadBackupManifest(backup);
    const std::string path = host::Join(backup, kManifestName);
    if (manifest && manifest->board.empty() && host::StaysInside(dest_dir, path))
      AppendOnlyFile(path).Append(ManifestLine("board", identity));
  }
  return identity;
}
