#include "app/console_run_view.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/console.h"

namespace {

constexpr int kBarCells = 30;
constexpr auto kOutputFlushInterval = std::chrono::milliseconds(100);

// Cuts UTF-8 text to at most Columns characters, never inside a character.
std::string CutToColumns(const std::string& text, int columns) {
  int count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool starts_character = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (starts_character && ++count > columns) return text.substr(0, i);
  }
  return text;
}

// A terminal that does not know "erase to the end of the line" gets plain characters only.
bool TerminalTakesEscapes() {
  const char* term = std::getenv("TERM");
  return term && *term && std::string_view(term) != "dumb";
}

}  // namespace

std::string TimeLeftText(std::uint64_t done, std::uint64_t total, std::chrono::steady_clock::duration elapsed) {
  constexpr auto kSettling = std::chrono::seconds(2);
  if (total == 0 || done == 0 || done >= total || elapsed < kSettling || done * 50 < total) return {};
  const double seconds = std::chrono::duration<double>(elapsed).count() * static_cast<double>(total - done) /
                         static_cast<double>(done);
  const auto whole = static_cast<long long>(seconds + 0.5);
  const std::string two_digits = std::to_string(100 + whole % 60).substr(1);
  return "about " + std::to_string(whole / 60) + ":" + two_digits + " left";
}

ConsoleRunView::ConsoleRunView(host::OutputStream out, host::OutputStream err, host::OutputStream log,
                               bool show_progress_bar, std::string log_name)
    : out_(out),
      err_(err),
      log_(log),
      show_progress_bar_(show_progress_bar),
      escapes_(TerminalTakesEscapes()),
      log_name_(std::move(log_name)) {}

ConsoleRunView::~ConsoleRunView() {
  EraseBar();
  out_.Flush();
}

void ConsoleRunView::AddLogLine(std::string_view line) {
  EraseBar();
  const std::string text = std::string(line) + "\n";
  out_.Write(text);
  FlushOutput(show_progress_bar_);
  WriteLog(text);
  DrawBar();
}

// Beside the progress bar each line appears as it comes. Into a pipe or a file, lines are passed
// on at least every 100 ms rather than one write each, which a run of thousands of files would
// feel; they always are before anything goes to standard error, so that both keep their order.
// The log file still gets every line as it comes.
void ConsoleRunView::FlushOutput(bool now) {
  const auto time = std::chrono::steady_clock::now();
  if (!now && time - output_flushed_ < kOutputFlushInterval) return;
  out_.Flush();
  output_flushed_ = time;
}

void ConsoleRunView::WriteToLogFile(std::string_view line) { WriteLog(std::string(line) + "\n"); }

// A log that cannot be written (a full disk) does not stop the installation; it is said once.
void ConsoleRunView::WriteLog(const std::string& text) {
  if (!log_ || log_failed_) return;
  errno = 0;
  if (log_.Write(text) && log_.Flush()) return;
  const int error = errno != 0 ? errno : EIO;
  log_failed_ = true;
  EraseBar();
  const std::string message = "Cannot write the log file " + log_name_ + ": " + std::strerror(error) + "\n";
  FlushOutput(true);
  err_.Write(message);
  err_.Flush();
  DrawBar();
}

void ConsoleRunView::ShowArchive(std::string_view name) {
  archive_ = name;
  file_.clear();
  DrawBar();
}

void ConsoleRunView::ShowFile(std::string_view name) {
  file_ = name;
  DrawBar();
}

void ConsoleRunView::SetProgress(int percent) {
  progress_ = std::clamp(percent, 0, 100);
  DrawBar();
}

void ConsoleRunView::ShowRunProgress(std::uint64_t done, std::uint64_t total) {
  if (!run_started_) run_started_ = std::chrono::steady_clock::now();
  run_done_ = done;
  run_total_ = total;
  DrawBar();
}

void ConsoleRunView::ShowMessage(std::string_view text) {
  EraseBar();
  std::string message(text);
  if (message.empty() || message.back() != '\n') message += '\n';
  FlushOutput(true);
  err_.Write(message);
  err_.Flush();
  DrawBar();
}

void ConsoleRunView::DrawBar() {
  if (!show_progress_bar_) return;
  // One bar over the whole run where its size is known, else the current archive's gauge.
  const int percent =
      run_total_ > 0 ? static_cast<int>(std::min(run_done_, run_total_) * 100 / run_total_) : progress_;
  const int filled = percent * kBarCells / 100;
  std::string bar = "[" + std::string(filled, '#') + std::string(kBarCells - filled, '.') + "] " +
                    std::to_string(percent) + "%";
  if (!archive_.empty()) bar += "  " + archive_;
  if (run_started_) {
    const std::string left = TimeLeftText(run_done_, run_total_, std::chrono::steady_clock::now() - *run_started_);
    if (!left.empty()) bar += "  " + left;
  }
  if (!file_.empty()) bar += "  " + file_;
  bar = CutToColumns(bar, host::TerminalColumns(err_) - 1);
  if (bar_drawn_ && bar == drawn_bar_) return;
  std::string text = "\r" + bar;
  if (escapes_) {
    text += "\x1b[K";
  } else if (bar_drawn_ && drawn_bar_.size() > bar.size()) {
    text += std::string(drawn_bar_.size() - bar.size(), ' ');
  }
  drawn_bar_ = bar;
  err_.Write(text);
  err_.Flush();
  bar_drawn_ = true;
}

void ConsoleRunView::EraseBar() {
  if (!bar_drawn_) return;
  const std::string text = escapes_ ? "\r\x1b[K" : "\r" + std::string(drawn_bar_.size(), ' ') + "\r";
  err_.Write(text);
  err_.Flush();
  bar_drawn_ = false;
}
