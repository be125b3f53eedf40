#pragma once
// What the progress dialog's sequence asks of its window, whichever toolkit draws it. Texts are
// UTF-8. Heights and tops are the windowed dialog's pixels; a window without pixels reads them as
// which of the dialog's layouts to show.

#include <string>
#include <string_view>

#include "progress/run_view.h"

/// The settings form, as its controls show them (UTF-8).
struct SettingsFields {
  std::string sysop;
  std::string bbs_name;
  std::string location;
  std::string answer_string;
  std::string init_string;
  std::string com_port;
  std::string baud;
};

class ProgressWindow : public RunView {
 public:
  /// Makes the dialog Outer pixels high (outer height, caption and borders included); with
  /// Recentre it moves up by half the growth.
  virtual void SetOuterHeight(int outer, bool recentre) = 0;
  /// Puts Button1 at Top, under the gauge, and takes the settings form out of sight.
  virtual void PlaceButtonBelowLog(int top) = 0;
  virtual void SetButtonEnabled(bool enabled) = 0;
  virtual void FocusButton() = 0;
  /// Focuses the settings form's first field.
  virtual void FocusSettings() = 0;
  /// Selects the items of the port and rate lists.
  virtual void SelectListItems(int com_port_index, int baud_index) = 0;
  virtual SettingsFields Settings() const = 0;
  /// Sets the captions of the labels before Archive and File.
  virtual void SetLabelCaptions(std::string_view archive_label, std::string_view file_label) = 0;
  /// Asks a question with Yes and No; true for Yes.
  virtual bool AskYesNo(std::string_view question) = 0;
  /// Shows Text, what stops a step, with Retry and Cancel; true for Retry. Where the host lets no
  /// other program stop a step, the window shows Text and answers Cancel.
  virtual bool AskRetryCancel(std::string_view text) {
    ShowMessage(text);
    return false;
  }
  /// Ends the dialog: Accepted is the OK result, otherwise the cancel result.
  virtual void End(bool accepted) = 0;
};
