#include "support/text_lines.h"

std::vector<std::string_view> SplitLines(std::string_view text, std::string_view line_end) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(line_end, start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + line_end.size();
  }
  return lines;
}

std::vector<std::string_view> CompleteLines(std::string_view text) {
  return SplitLines(text.substr(0, text.rfind('\n') + 1));
}
