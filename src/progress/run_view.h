#pragma once
// What the installation run reports to whoever runs it: the progress dialog, the unattended
// console front end, or a test's recorder.

#include <string_view>

class RunView {
 public:
  virtual ~RunView() = default;
  /// Appends one line (CP866 bytes) to the run log.
  virtual void AddLogLine(std::string_view line) = 0;
  /// Shows the archive being unpacked.
  virtual void ShowArchive(std::string_view name) = 0;
  /// Shows the member being placed.
  virtual void ShowFile(std::string_view name) = 0;
  /// Sets the gauge; the view keeps it within 0 and 100.
  virtual void SetProgress(int percent) = 0;
  virtual int Progress() const = 0;
  /// Lets pending window events run.
  virtual void PumpEvents() = 0;
  /// Shows a message (CP866 bytes, line breaks as "\n") in a box with OK.
  virtual void ShowMessage(std::string_view text) = 0;
};
