#pragma once
// The progress dialog: runs the installation at its first activation, shows the run log, and on a
// new installation takes the sysop's settings.

#include <memory>
#include <string_view>

#include "board/recorded_run.h"
#include "installation/install_state.h"
#include "progress/run_view.h"
#include "progress/upgrade_list.h"
#include "host/winforms/button.h"
#include "host/winforms/combo_box.h"
#include "host/winforms/container.h"
#include "host/winforms/edit.h"
#include "host/winforms/form.h"
#include "host/winforms/gauge.h"
#include "host/winforms/label.h"

class TGo : public winforms::Form, public RunView {
 public:
  enum class Phase {
    kWaiting,   ///< not yet activated
    kRunning,   ///< the run works; OK, Enter, Esc and close requests do nothing
    kFailed,    ///< the run stopped, or the control file could not be written; the log ends with the
                ///< error, OK, Enter and Esc end with the cancel result
    kSettings,  ///< new installation: the settings form shows; OK writes the control file
    kWriting,   ///< the control file is written; nothing ends the dialog
    kFinished,  ///< upgrade done: OK ends
  };

  TGo(InstallState& state, UpgradeList upgrade_list);

  Phase phase() const { return phase_; }

  /// The outer height the dialog's heights assume for a client height: a caption and two
  /// borders. The host's own frame is added to what is left.
  static constexpr int kFrameAllowance = 30;
  static constexpr int kRunningHeight = 176;
  static constexpr int kSettingsHeight = 358;
  static constexpr int kUpgradeFinishedHeight = 210;

  void AddLogLine(std::string_view line) override;
  void ShowArchive(std::string_view name) override;
  void ShowFile(std::string_view name) override;
  void SetProgress(int percent) override;
  int Progress() const override;
  void PumpEvents() override;
  void ShowMessage(std::string_view text) override;

 protected:
  void Shown() override;
  /// The run sequence, carried out at the first activation only.
  void Activated() override { FormShow(); }
  /// Esc: OK once the run has finished, the cancel result after a failed run, nothing while busy.
  void CancelPressed() override;
  /// A close request while busy is dropped; afterwards it ends the dialog with the cancel result.
  void CloseRequested() override;

 private:
  void FormShow();
  /// The OK handler.
  void Button1Click();
  /// Grows the dialog to show Button1 under the gauge, with the settings form out of sight.
  void ShowButtonBelowLog();
  /// Makes the dialog as high as the design's outer height Outer gives; with Recentre it moves
  /// up by half the growth.
  void SetOuterHeight(int outer, bool recentre);
  /// Records how the run ended, once: the backup, the history.
  void FinishRecord(bool completed);
  /// After an upgrade that ended with an error: asks whether to restore the installation as it
  /// was before it, and on Yes rolls the upgrade back, logging each step.
  void OfferRollback();
  bool Busy() const { return phase_ == Phase::kRunning || phase_ == Phase::kWriting || phase_ == Phase::kWaiting; }

  InstallState& state_;
  UpgradeList upgrade_list_;
  Phase phase_ = Phase::kWaiting;
  bool run_flag_ = false;
  std::unique_ptr<RecordedRun> record_;
  bool recorded_ = false;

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
