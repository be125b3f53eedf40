#pragma once
// The history of the installation in "setup.his", a file of the program's own in the destination:
// each run (new installation, upgrade, rollback) that gets past its checks adds a line when it
// starts and one when it ends; a start with no end, found by the next run, was an interrupted run.
// The sysop reads it with --history to know what happened to the board.

#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "installation/own_names.h"

struct HistoryEntry {
  std::string when;    ///< local date and time, "YYYY-MM-DD HH:MM:SS"
  std::string action;  ///< "new", "upgrade" or "rollback"
  std::string from;    ///< release before the run; empty for a new installation
  std::string to;      ///< release after the run
  std::string source;  ///< distribution directory (a rollback: the one of the upgrade it undid)
  std::string result;  ///< "completed", "warnings", "failed", "interrupted"; "started" until the run ends
  int files = 0;         ///< files placed (a rollback: restored or removed)
  int instructions = 0;  ///< update-script instructions carried out
  int warnings = 0;
  std::string started = {};  ///< ReadHistory: the time of the run's start line; empty when there is none
};

/// The local date and time as the history writes it.
std::string HistoryTimestamp();

/// Appends Entry as one synced line to DestDir's history; false when it cannot be written.
bool AppendHistory(const std::string& dest_dir, const HistoryEntry& entry);

/// When the last line of DestDir's history is the start of a run with no end, that run was
/// interrupted: it is recorded so. Called by each run before it records its own start.
void NoteInterruptedRun(const std::string& dest_dir);

/// How ReadHistory marks a run whose start line has no end yet: killed, and not yet recorded as
/// interrupted by a later run, or still running.
inline constexpr std::string_view kRunNotEnded = "not ended";

/// The entries of DestDir's history, oldest first, without the start lines (each entry takes the
/// time of its own start line as Started); a start line with no end is an entry of its own, at its
/// start, with the result kRunNotEnded. Nullopt when it has none or cannot be read. Lines that are
/// not entries are passed over.
std::optional<std::vector<HistoryEntry>> ReadHistory(const std::string& dest_dir);

/// Every line of DestDir's history, start lines included, oldest first; empty when it has none or
/// cannot be read.
std::vector<HistoryEntry> ReadHistoryLines(const std::string& dest_dir);

/// The entries as a table with a heading line, columns aligned.
std::string HistoryTable(const std::vector<HistoryEntry>& entries);
