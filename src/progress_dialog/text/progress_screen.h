#pragma once
// The progress dialog in a terminal: the run log, Archive and File, the gauge, then the settings
// form on a new installation, drawn with newt over the progress dialog's own sequence.

#include <string>
#include <string_view>
#include <vector>

#include "installation/install_state.h"
#include "progress_dialog/progress_sequence.h"
#include "progress_dialog/progress_window.h"
#include "progress/upgrade_list.h"

struct newtComponent_struct;

class TextProgressDialog : public ProgressWindow {
 public:
  TextProgressDialog(InstallState& state, UpgradeList upgrade_list);
  ~TextProgressDialog() override;

  /// Runs the dialog to its end: true for the OK result. A signal that stopped the run passes
  /// through as RunInterrupted; one that arrives while the dialog waits for keys ends it as a
  /// close request does, and Interruption() then gives its number (after a finished upgrade it
  /// ends it as OK does).
  bool Exec();
  int Interruption() const { return interruption_; }

  void AddLogLine(std::string_view line) override;
  void ShowArchive(std::string_view name) override;
  void ShowFile(std::string_view name) override;
  void SetProgress(int percent) override;
  int Progress() const override { return progress_; }
  void PumpEvents() override;
  void ShowMessage(std::string_view text) override;
  void SetOuterHeight(int outer, bool recentre) override;
  void PlaceButtonBelowLog(int top) override;
  void SetButtonEnabled(bool enabled) override;
  void FocusButton() override;
  void FocusSettings() override;
  void SelectListItems(int com_port_index, int baud_index) override;
  SettingsFields Settings() const override { return fields_; }
  void SetLabelCaptions(std::string_view archive_label, std::string_view file_label) override;
  bool AskYesNo(std::string_view question) override;
  void End(bool accepted) override;

 private:
  using Component = newtComponent_struct*;
  /// What the dialog shows: the heights of the windowed dialog name them.
  enum class Layout { kRunning, kSettings, kButtonBelowLog };
  enum class Focus { kNone, kSettings, kButton };

  /// Draws the window anew for the layout, from what the dialog holds.
  void Build();
  void Destroy();
  /// Takes what the settings form's fields hold into fields_.
  void ReadFields();
  void Draw();
  /// Puts the focus where the sequence last asked for it, when that control is shown.
  void ApplyFocus();
  /// Archive and File with their labels.
  void ShowCaptions();

  ProgressSequence sequence_;
  Layout layout_ = Layout::kRunning;
  Focus focus_ = Focus::kNone;
  std::vector<std::string> log_{"Installation started."};
  std::string archive_label_ = "Archive:";
  std::string file_label_ = "File:";
  std::string archive_;
  std::string file_;
  int progress_ = 0;
  bool button_enabled_ = false;
  int com_port_index_ = 0;
  int baud_index_ = 0;
  SettingsFields fields_;
  bool ended_ = false;
  bool accepted_ = false;
  int interruption_ = 0;
  bool dirty_ = false;
  int caption_width_ = 36;

  bool window_open_ = false;
  Component form_ = nullptr;
  Component memo_ = nullptr;
  Component archive_line_ = nullptr;
  Component file_line_ = nullptr;
  Component gauge_ = nullptr;
  Component sysop_ = nullptr;
  Component bbs_name_ = nullptr;
  Component location_ = nullptr;
  Component com_port_ = nullptr;
  Component baud_ = nullptr;
  Component init_string_ = nullptr;
  Component answer_string_ = nullptr;
  Component button1_ = nullptr;
};
