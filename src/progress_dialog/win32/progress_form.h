#pragma once
// The progress dialog: runs the installation at its first activation, shows the run log, and on a
// new installation takes the sysop's settings.

#include <memory>
#include <string_view>

#include "installation/install_state.h"
#include "progress_dialog/progress_sequence.h"
#include "progress_dialog/progress_window.h"
#include "progress/upgrade_list.h"
#include "host/winforms/button.h"
#include "host/winforms/combo_box.h"
#include "host/winforms/container.h"
#include "host/winforms/edit.h"
#include "host/winforms/form.h"
#include "host/winforms/gauge.h"
#include "host/winforms/label.h"

class TGo : public winforms::Form, public ProgressWindow {
 public:
  using Phase = ProgressSequence::Phase;

  TGo(InstallState& state, UpgradeList upgrade_list);

  Phase phase() const { return sequence_.phase(); }

  /// The outer height the dialog's heights assume for a client height: a caption and two
  /// borders. The host's own frame is added to what is left (scaled, as every place, by the
  /// display's DPI).
  static constexpr int kFrameAllowance = 30;

  void AddLogLine(std::string_view line) override;
  void ShowArchive(std::string_view name) override;
  void ShowFile(std::string_view name) override;
  void SetProgress(int percent) override;
  int Progress() const override;
  void PumpEvents() override;
  void ShowMessage(std::string_view text) override;
  void SetOuterHeight(int outer, bool recentre) override;
  void PlaceButtonBelowLog(int top) override;
  void SetButtonEnabled(bool enabled) override;
  void FocusButton() override;
  void FocusSettings() override;
  void SelectListItems(int com_port_index, int baud_index) override;
  SettingsFields Settings() const override;
  void SetLabelCaptions(std::string_view archive_label, std::string_view file_label) override;
  bool AskYesNo(std::string_view question) override;
  bool AskRetryCancel(std::string_view text) override;
  void End(bool accepted) override;

 protected:
  void Shown() override;
  /// The run sequence, carried out at the first activation only.
  void Activated() override;
  /// Esc: OK once the run has finished, the cancel result after a failed run, nothing while busy.
  void CancelPressed() override;
  /// A close request while busy is dropped; afterwards it ends the dialog with the cancel result.
  void CloseRequested() override;

 private:
  ProgressSequence sequence_;

  winforms::Memo memo1_;
  winforms::Label label1_;
  winforms::Label archive_;
  winforms::Label label2_;
  winforms::Label file_name_;
  winforms::Gauge prog_bar_;
  winforms::GroupBox group_box1_;
  winforms::Label label3_;
  winforms::Label label4_;
  winforms::Label label5_;
  winforms::Edit sysop_;
  winforms::Edit bbs_name_;
  winforms::Edit location_;
  winforms::GroupBox group_box2_;
  winforms::Label label6_;
  winforms::Label label7_;
  winforms::Label label8_;
  winforms::Label label9_;
  winforms::DropDownList com_port_;
  winforms::DropDownList baud_;
  winforms::Edit init_string_;
  winforms::Edit answer_string_;
  winforms::Button button1_;
};
