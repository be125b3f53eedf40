#pragma once
// The history of the installation: one line per completed or failed run (new installation,
// upgrade, rollback) in "setup.his", a file of the program's own in the destination. The sysop
// reads it with --history to know what happened to the board.

#include <optional>
#include <string>
#include <vector>

inline constexpr std::string_view kHistoryFileName = "setup.his";

struct HistoryEntry {
  std::string when;    ///< local date and time, "YYYY-MM-DD HH:MM:SS"
  std::string action;  ///< "new", "upgrade" or "rollback"
  std::string from;    ///< release before the run; empty for a new installation
  std::string to;      ///< release after the run
  std::string source;  ///< distribution directory (a rollback: the one of the upgrade it undid)
  std::string result;  ///< "completed", "warnings" or "failed"
  int files = 0;         ///< files placed (a rollback: restored or removed)
  int instructions = 0;  ///< update-script instructions carried out
  int warnings = 0;
};

/// The local date and time as the history writes it.
std::string HistoryTimestamp();

/// Appends Entry as one synced line to DestDir's history; false when it cannot be written.
bool AppendHistory(const std::string& dest_dir, const HistoryEntry& entry);

/// The entries of DestDir's history, oldest first; nullopt when it has none or cannot be read.
/// Lines that are not entries are passed over.
std::optional<std::vector<HistoryEntry>> ReadHistory(const std::string& dest_dir);

/// The entries as a table with a heading line, columns aligned.
std::string HistoryTable(const std::vector<HistoryEntry>& entries);
