#include "run/installed_board.h"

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

// A run that failed says so at its end; one that was killed has only its start, or an
// "interrupted" end once a later run found it.
bool OnlyUnfinishedNewInstallations(std::string_view dest_dir) {
  const std::vector<HistoryEntry> lines = ReadHistoryLines(std::string(dest_dir));
  return !lines.empty() && std::all_of(lines.begin(), lines.end(), [](const HistoryEntry& entry) {
           return entry.action == "new" &&
                  (entry.result == "started" || entry.result == "failed" || entry.result == "interrupted");
         });
}

}  // namespace

InstalledBoard FindInstalledBoard(std::string_view dest_dir) {
  InstalledBoard board;
  board.version = ReadInstalledVersion(dest_dir);
  // A history that records no run yet (a run killed while it gave the board its identity) tells
  // of no board, nor then does a record of the languages: only this program writes either, so
  // the two hold nothing of the sysop's.
  const bool history_records_runs = !ReadHistoryLines(std::string(dest_dir)).empty();
  const bool history_begun = host::KindOf(host::ResolvePath(host::Join(dest_dir, kHistoryFileName))).has_value();
  for (std::string_view name : kBoardFiles) {
    if (name == kHistoryFileName && !history_records_runs) continue;
    if (name == kRecordedChoicesFile && history_begun && !history_records_runs) continue;
    const std::string path = host::ResolvePath(host::Join(dest_dir, name));
    if (host::KindOf(path)) board.files.push_back(path.substr(path.rfind(host::kDelimiter) + 1));
  }
  board.unfinished_new_installation = !board.files.empty() && OnlyUnfinishedNewInstallations(dest_dir);
  return board;
}

std::string InstalledReleaseText(const InstalledBoard& board) {
  if (board.version.readable && !board.version.header.empty()) return Cp866ToUtf8(board.version.header);
  std::string found;
  for (const std::string& file : board.files) found += (found.empty() ? "" : ", ") + file;
  return "of an unknown release (found: " + found + ")";
}
