/*
 * Looks in a destination directory for traces of an installation and puts them into words.
 * FindInstalledBoard gathers the version, the files of a fixed list that exist there, and whether
 * the history tells only of failed new installations; InstalledReleaseText then names the release,
 * or the files when no version could be read.
 */
#include "setup_dialog/installed_board.h"

#include <algorithm>
#include <array>

#include "host/file_system.h"
#include "host/host_path.h"
#include "host/text_encoding.h"
#include "board/recorded_choices.h"
#include "board/run_history.h"

namespace {

constexpr std::array<std::string_view, 5> kBoardFiles = {"kelvane.msg", "KELVANE.CTL", "USERS.DAT", kHistoryFileName,
                                                         kRecordedChoicesFile};

bool OnlyFailedNewInstallations(std::string_view dest_dir) {
  const auto history = ReadHistory(std::string(dest_dir));
  // all_of is true for an empty range, so an empty history is ruled out first; otherwise it would
  // count as nothing but failures.
  return history && !history->empty() && std::all_of(history->begin(), history->end(), [](const HistoryEntry& entry) {
           return entry.action == "new" && entry.result == "failed";
         });
}

}  // namespace

InstalledBoard FindInstalledBoard(std::string_view dest_dir) {
  InstalledBoard board;
  board.version = ReadInstalledVersion(dest_dir);
  for (std::string_view name : kBoardFiles) {
    const std::string path = fs_layer::ResolvePath(host::Join(dest_dir, name));
    // The name is cut from the resolved path, not copied from the list. Without a delimiter rfind
    // gives npos, npos + 1 wraps to 0, and the whole path is kept.
    if (fs_layer::KindOf(path)) board.files.push_back(path.substr(path.rfind(host::kDelimiter) + 1));
  }
  board.unfinished_new_installation = !board.files.empty() && OnlyFailedNewInstallations(dest_dir);
  return board;
}

std::string InstalledReleaseText(const InstalledBoard& board) {
  if (board.version.readable && !board.version.header.empty()) return Cp866ToUtf8(board.version.header);
  std::string found;
  for (const std::string& file : board.files) found += (found.empty() ? "" : ", ") + file;
  return "of an unknown release (found: " + found + ")";
}
