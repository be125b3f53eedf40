#include "app/console_run_view.h"

#include <sys/ioctl.h>

#include <algorithm>

#include "platform/text_encoding.h"

namespace {

constexpr int kBarCells = 30;

int TerminalColumns(std::FILE* stream) {
  winsize size{};
  if (ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

// Cuts UTF-8 text to at most Columns characters, never inside a character.
std::string CutToColumns(const std::string& text, int columns) {
  int count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool starts_character = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (starts_character && ++count > columns) return text.substr(0, i);
  }
  return text;
}

}  // namespace

ConsoleRunView::ConsoleRunView(std::FILE* out, std::FILE* err, std::FILE* log, bool show_progress_bar)
    : out_(out), err_(err), log_(log), show_progress_bar_(show_progress_bar) {}

ConsoleRunView::~ConsoleRunView() { EraseBar(); }

void ConsoleRunView::AddLogLine(std::string_view line) {
  EraseBar();
  const std::string text = Cp866ToUtf8(line) + "\n";
  std::fputs(text.c_str(), out_);
  std::fflush(out_);
  if (log_) {
    std::fputs(text.c_str(), log_);
    std::fflush(log_);
  }
  DrawBar();
}

void ConsoleRunView::ShowArchive(std::string_view name) {
  archive_ = Cp866ToUtf8(name);
  file_.clear();
  DrawBar();
}

void ConsoleRunView::ShowFile(std::string_view name) {
  file_ = Cp866ToUtf8(name);
  DrawBar();
}

void ConsoleRunView::SetProgress(int percent) {
  progress_ = std::clamp(percent, 0, 100);
  DrawBar();
}

void ConsoleRunView::ShowMessage(std::string_view text) {
  EraseBar();
  std::string message = Cp866ToUtf8(text);
  if (message.empty() || message.back() != '\n') message += '\n';
  std::fputs(message.c_str(), err_);
  std::fflush(err_);
  DrawBar();
}

void ConsoleRunView::DrawBar() {
  if (!show_progress_bar_) return;
  const int filled = progress_ * kBarCells / 100;
  std::string bar = "[" + std::string(filled, '#') + std::string(kBarCells - filled, '.') + "] " +
                    std::to_string(progress_) + "%";
  if (!archive_.empty()) bar += "  " + archive_;
  if (!file_.empty()) bar += "  " + file_;
  bar = CutToColumns(bar, TerminalColumns(err_) - 1);
  if (bar_drawn_ && bar == drawn_bar_) return;
  drawn_bar_ = bar;
  std::fputs(("\r" + bar + "\x1b[K").c_str(), err_);
  std::fflush(err_);
  bar_drawn_ = true;
}

void ConsoleRunView::EraseBar() {
  if (!bar_drawn_) return;
  std::fputs("\r\x1b[K", err_);
  std::fflush(err_);
  bar_drawn_ = false;
}
