#pragma once
// The run view of the unattended mode: the run log on standard output (and in the log file),
// messages on standard error, and a progress bar on standard error when that is a terminal.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/output_stream.h"
#include "progress/run_view.h"

/// "about M:SS left" for a run of which Done of Total bytes took Elapsed; empty until two
/// seconds and 2 % of the run have passed, and once it is done.
std::string TimeLeftText(std::uint64_t done, std::uint64_t total, std::chrono::steady_clock::duration elapsed);

class ConsoleRunView : public RunView {
 public:
  /// Out gets the log lines, Err the messages and the bar; Log (may be none), the file LogName,
  /// the log lines too. The streams stay owned by the caller.
  ConsoleRunView(host::OutputStream out, host::OutputStream err, host::OutputStream log, bool show_progress_bar,
                 std::string log_name = {});
  ~ConsoleRunView() override;
  ConsoleRunView(const ConsoleRunView&) = delete;
  ConsoleRunView& operator=(const ConsoleRunView&) = delete;

  /// Writes the line and flushes, so each line appears as it happens.
  void AddLogLine(std::string_view line) override;
  void ShowArchive(std::string_view name) override;
  void ShowFile(std::string_view name) override;
  void SetProgress(int percent) override;
  int Progress() const override { return progress_; }
  /// The bar shows the whole run's share and, once it means something, the time left.
  void ShowRunProgress(std::uint64_t done, std::uint64_t total) override;
  void PumpEvents() override {}
  /// Writes the message ("\n" line breaks) as lines on Err.
  void ShowMessage(std::string_view text) override;

  /// Writes a line to the log file only: the header that opens each run's part of it, and what
  /// is said before the run starts.
  void WriteToLogFile(std::string_view line);
  /// Whether a write to the log file failed; the first failure is reported on Err.
  bool LogWriteFailed() const { return log_failed_; }

 private:
  void DrawBar();
  void EraseBar();
  void WriteLog(const std::string& text);
  void FlushOutput(bool now);

  host::OutputStream out_;
  host::OutputStream err_;
  host::OutputStream log_;
  bool show_progress_bar_;
  bool escapes_;  ///< the terminal erases to the end of a line on request (TERM set, not "dumb")
  std::string log_name_;
  bool log_failed_ = false;
  bool bar_drawn_ = false;
  int progress_ = 0;
  std::uint64_t run_done_ = 0;
  std::uint64_t run_total_ = 0;
  std::optional<std::chrono::steady_clock::time_point> run_started_;
  std::string archive_;
  std::string file_;
  std::string drawn_bar_;
  std::chrono::steady_clock::time_point output_flushed_ = std::chrono::steady_clock::now();
};
