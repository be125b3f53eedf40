#pragma once
// The progress dialog: runs the installation at its first activation, shows the run log, and on a
// new installation takes the sysop's settings.

#include <QDialog>

#include <memory>

#include "installation/install_state.h"
#include "board/recorded_run.h"
#include "progress/run_view.h"
#include "progress/upgrade_list.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TGauge;

class TGo : public QDialog, public RunView {
  Q_OBJECT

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

  TGo(InstallState& state, UpgradeList upgrade_list, QWidget* parent = nullptr);
  ~TGo() override;

  Phase phase() const { return phase_; }

  /// The outer height the dialog assumes for a client height: a caption and two borders.
  static constexpr int kFrameAllowance = 30;

  void AddLogLine(std::string_view line) override;
  void ShowArchive(std::string_view name) override;
  void ShowFile(std::string_view name) override;
  void SetProgress(int percent) override;
  int Progress() const override;
  void PumpEvents() override;
  void ShowMessage(std::string_view text) override;

 public slots:
  /// Esc: OK once the run has finished, the cancel result after a failed run, nothing while busy.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  /// A close request while busy is dropped; afterwards it ends the dialog with the cancel result.
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  /// The run sequence, carried out at the first activation only.
  void FormShow();
  /// The OK handler.
  void Button1Click();
  /// Grows the dialog to show Button1 under the gauge, with the settings form out of sight.
  void ShowButtonBelowLog();
  /// Makes the dialog Outer pixels high (outer height); with Recentre it moves up by half the growth.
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

  QPlainTextEdit* memo_ = nullptr;
  QLabel* label1_ = nullptr;
  QLabel* archive_ = nullptr;
  QLabel* label2_ = nullptr;
  QLabel* file_name_ = nullptr;
  TGauge* prog_bar_ = nullptr;
  QGroupBox* group_box1_ = nullptr;
  QGroupBox* group_box2_ = nullptr;
  QLineEdit* sysop_ = nullptr;
  QLineEdit* bbs_name_ = nullptr;
  QLineEdit* location_ = nullptr;
  QComboBox* com_port_ = nullptr;
  QComboBox* baud_ = nullptr;
  QLineEdit* init_string_ = nullptr;
  QLineEdit* answer_string_ = nullptr;
  QPushButton* button1_ = nullptr;
};
