#pragma once
// The progress dialog: runs the installation at its first activation, shows the run log, and on a
// new installation takes the sysop's settings.

#include <QDialog>

#include <memory>

#include "installation/install_state.h"
#include "progress_dialog/progress_sequence.h"
#include "progress_dialog/progress_window.h"
#include "progress/upgrade_list.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TGauge;

class TGo : public QDialog, public ProgressWindow {
  Q_OBJECT

 public:
  using Phase = ProgressSequence::Phase;

  TGo(InstallState& state, UpgradeList upgrade_list, QWidget* parent = nullptr);
  ~TGo() override;

  Phase phase() const { return sequence_.phase(); }

  /// The outer height the dialog assumes for a client height: a caption and two borders.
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
  void End(bool accepted) override;

 public slots:
  /// Esc: OK once the run has finished, the cancel result after a failed run, nothing while busy.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  /// A close request while busy is dropped; afterwards it ends the dialog with the cancel result.
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();

  ProgressSequence sequence_;
  bool run_flag_ = false;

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
