#pragma once
// What the installation run reports to whoever runs it: the progress dialog, the unattended
// console front end, or a test's recorder. Every text is UTF-8 as it is to be shown: host paths
// as they are, the program's own code page 866 texts (members' DOS names, control-file lines)
// converted where they enter it.

#include <cstdint>
#include <string_view>

class RunView {
 public:
  virtual ~RunView() = default;
  /// Appends one line to the run log.
  virtual void AddLogLine(std::string_view line) = 0;
  /// Shows the archive being unpacked.
  virtual void ShowArchive(std::string_view name) = 0;
  /// Shows the member being placed.
  virtual void ShowFile(std::string_view name) = 0;
  /// Sets the gauge; the view keeps it within 0 and 100.
  virtual void SetProgress(int percent) = 0;
  virtual int Progress() const = 0;
  /// The whole run's progress: of the total bytes of members the schedule extracts, so many
  /// are written. For a display that spans the run; the gauge above is the dialog's, per archive.
  virtual void ShowRunProgress(std::uint64_t /*done*/, std::uint64_t /*total*/) {}
  /// Lets pending window events run.
  virtual void PumpEvents() = 0;
  /// Shows a message (line breaks as "\n") in a box with OK.
  virtual void ShowMessage(std::string_view text) = 0;
};
