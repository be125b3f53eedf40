#include "progress/run_messages.h"

#include <algorithm>

#include "support/text_lines.h"

namespace {

// A kept window of recent log lines: longer messages than this are logged again in full.
constexpr std::size_t kRecentLinesKept = 64;

std::vector<std::string> MessageLines(std::string_view text) {
  std::vector<std::string> lines;
  // A line break that only separates a message's paragraphs is no line of its own in the log.
  for (const std::string_view line : SplitLines(text))
    if (!line.empty()) lines.emplace_back(line);
  return lines;
}

}  // namespace

void RunMessages::AddLogLine(std::string_view line) {
  if (recent_lines_.size() == kRecentLinesKept) recent_lines_.erase(recent_lines_.begin());
  recent_lines_.emplace_back(line);
  view_.AddLogLine(line);
}

void RunMessages::ShowMessage(std::string_view text) {
  const std::vector<std::string> lines = MessageLines(text);
  const bool just_logged =
      !lines.empty() && lines.size() <= recent_lines_.size() &&
      std::equal(lines.begin(), lines.end(), recent_lines_.end() - static_cast<std::ptrdiff_t>(lines.size()));
  if (!just_logged)
    for (const std::string& line : lines) view_.AddLogLine(line);
  recent_lines_.clear();
  ++warnings_;
  view_.ShowMessage(text);
}

std::string WarningsLine(int warnings) {
  if (warnings <= 0) return {};
  return "Completed with " + std::to_string(warnings) + (warnings == 1 ? " warning." : " warnings.");
}
