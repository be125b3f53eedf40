#pragma once
// The run view of the unattended mode: the run log on standard output (and in the log file),
// messages on standard error, and a progress bar on standard error when that is a terminal.

#include <cstdio>
#include <string>
#include <string_view>

#include "progress/run_view.h"

class ConsoleRunView : public RunView {
 public:
  /// Out gets the log lines, Err the messages and the bar; Log (may be null) the log lines too.
  /// The streams stay owned by the caller.
  ConsoleRunView(std::FILE* out, std::FILE* err, std::FILE* log, bool show_progress_bar);
  ~ConsoleRunView() override;
  ConsoleRunView(const ConsoleRunView&) = delete;
  ConsoleRunView& operator=(const ConsoleRunView&) = delete;

  /// Writes the line, converted from CP866 to UTF-8 as the progress dialog's memo shows it, and
  /// flushes, so each line appears as it happens.
  void AddLogLine(std::string_view line) override;
  void ShowArchive(std::string_view name) override;
  void ShowFile(std::string_view name) override;
  void SetProgress(int percent) override;
  int Progress() const override { return progress_; }
  void PumpEvents() override {}
  /// Writes the message (CP866, "\n" line breaks) as UTF-8 lines on Err.
  void ShowMessage(std::string_view text) override;

 private:
  void DrawBar();
  void EraseBar();

  std::FILE* out_;
  std::FILE* err_;
  std::FILE* log_;
  bool show_progress_bar_;
  bool bar_drawn_ = false;
  int progress_ = 0;
  std::string archive_;
  std::string file_;
  std::string drawn_bar_;
};
