#pragma once
// Every message a run shows also goes into its run log, where it happened, and counts: a run
// that completes after showing messages completed with warnings.

#include <string>
#include <string_view>
#include <vector>

#include "progress/run_view.h"

/// Passes everything on to the view it wraps. A message is first written to the run log, line by
/// line, unless those lines are the last ones logged (a failure often logs its reason just before
/// showing it), and then shown; Warnings counts the messages shown.
class RunMessages : public RunView {
 public:
  RunMessages(RunView& view, int& warnings) : view_(view), warnings_(warnings) {}

  void AddLogLine(std::string_view line) override;
  void ShowArchive(std::string_view name) override { view_.ShowArchive(name); }
  void ShowFile(std::string_view name) override { view_.ShowFile(name); }
  void SetProgress(int percent) override { view_.SetProgress(percent); }
  int Progress() const override { return view_.Progress(); }
  void ShowRunProgress(std::uint64_t done, std::uint64_t total) override { view_.ShowRunProgress(done, total); }
  void PumpEvents() override { view_.PumpEvents(); }
  void ShowMessage(std::string_view text) override;

 private:
  RunView& view_;
  int& warnings_;
  std::vector<std::string> recent_lines_;  ///< the log lines since the last message
};

/// The last line of a completed run's log that showed Warnings messages ("" for none).
std::string WarningsLine(int warnings);
