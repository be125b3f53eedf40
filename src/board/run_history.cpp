#include "board/run_history.h"

#include <algorithm>
#include <array>
#include <utility>

#include "host/clock.h"
#include "host/file_system.h"
#include "host/host_path.h"
#include "host/kept_file.h"
#include "support/line_escape.h"
#include "support/text_lines.h"

namespace {

constexpr std::size_t kFieldCount = 9;

std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

std::optional<int> Number(std::string_view text) {
  if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::stoi(std::string(text));
}

std::string HistoryPath(const std::string& dest_dir) {
  return host::ResolvePath(host::Join(dest_dir, kHistoryFileName));
}

}  // namespace

std::string HistoryTimestamp() {
  return host::Timestamp(host::LocalNow());
}

bool AppendHistory(const std::string& dest_dir, const HistoryEntry& entry) {
  std::string line;
  for (const std::string* field : {&entry.when, &entry.action, &entry.from, &entry.to, &entry.source, &entry.result})
    line += EscapeForLine(*field) + "\t";
  line += std::to_string(entry.files) + "\t" + std::to_string(entry.instructions) + "\t" +
          std::to_string(entry.warnings) + "\n";
  AppendOnlyFile history(HistoryPath(dest_dir));
  return history.Append(line);
}

namespace {

constexpr std::string_view kStarted = "started";

std::vector<HistoryEntry> ReadAllEntries(const std::string& dest_dir) {
  const auto text = host::ReadFile(HistoryPath(dest_dir));
  if (!text) return {};
  std::vector<HistoryEntry> entries;
  for (const std::string_view line : CompleteLines(*text)) {
    const auto fields = SplitTabs(line);
    if (fields.size() != kFieldCount) continue;
    const auto files = Number(fields[6]), instructions = Number(fields[7]), warnings = Number(fields[8]);
    if (!files || !instructions || !warnings) continue;
    entries.push_back({UnescapeLine(fields[0]), UnescapeLine(fields[1]), UnescapeLine(fields[2]),
                       UnescapeLine(fields[3]), UnescapeLine(fields[4]), UnescapeLine(fields[5]), *files,
                       *instructions, *warnings});
  }
  return entries;
}

}  // namespace

void NoteInterruptedRun(const std::string& dest_dir) {
  const std::vector<HistoryEntry> entries = ReadAllEntries(dest_dir);
  if (entries.empty() || entries.back().result != kStarted) return;
  HistoryEntry interrupted = entries.back();
  interrupted.result = "interrupted";
  AppendHistory(dest_dir, interrupted);
}

std::vector<HistoryEntry> ReadHistoryLines(const std::string& dest_dir) { return ReadAllEntries(dest_dir); }

std::optional<std::vector<HistoryEntry>> ReadHistory(const std::string& dest_dir) {
  // A run's end follows its start line; an interrupted run's entry is written by the next run, so
  // until then its start line, or one the next start follows, is all there is of it.
  std::vector<HistoryEntry> entries;
  std::optional<HistoryEntry> open;
  const auto not_ended = [&entries](HistoryEntry start) {
    start.result = kRunNotEnded;
    start.started = start.when;
    entries.push_back(std::move(start));
  };
  for (HistoryEntry& entry : ReadAllEntries(dest_dir)) {
    if (entry.result == kStarted) {
      if (open) not_ended(*std::move(open));
      open = std::move(entry);
      continue;
    }
    if (open) entry.started = open->when;
    open.reset();
    entries.push_back(std::move(entry));
  }
  if (open) not_ended(*std::move(open));
  if (entries.empty()) return std::nullopt;
  return entries;
}

std::string HistoryTable(const std::vector<HistoryEntry>& entries) {
  using Row = std::array<std::string, kFieldCount>;
  std::vector<Row> rows = {{"Date and time", "Action", "From", "To", "Result", "Files", "Instr.", "Warn.", "Distribution"}};
  for (const HistoryEntry& e : entries) {
    rows.push_back({e.when, e.action, e.from.empty() ? "-" : e.from, e.to.empty() ? "-" : e.to, e.result,
                    std::to_string(e.files), std::to_string(e.instructions), std::to_string(e.warnings), e.source});
  }
  std::array<std::size_t, kFieldCount> widths{};
  for (const Row& row : rows)
    for (std::size_t i = 0; i < kFieldCount; ++i) widths[i] = std::max(widths[i], row[i].size());
  std::string out;
  for (const Row& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < kFieldCount; ++i) {
      const bool numeric = i >= 5 && i <= 7;
      const std::string pad(widths[i] - row[i].size(), ' ');
      line += numeric ? pad + row[i] : row[i] + (i + 1 < kFieldCount ? pad : std::string());
      if (i + 1 < kFieldCount) line += "  ";
    }
    out += line + "\n";
  }
  return out;
}
