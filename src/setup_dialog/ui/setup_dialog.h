#pragma once
// The setup dialog: the user's choices, the Go button's checks and the launch of the run.

#include <QDialog>

#include "board/destination_lock.h"
#include "installation/install_state.h"
#include "progress/upgrade_list.h"
#include "run/message_table.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TDirectoryEdit;
class TGo;

class TForm1 : public QDialog {
  Q_OBJECT

 public:
  /// Builds the dialog and the hidden progress dialog; both work on State for the whole program.
  TForm1(InstallState& state, UpgradeList upgrade_list, QWidget* parent = nullptr);

  /// The progress dialog that Go shows modally.
  TGo* Go() const { return go_; }

 public slots:
  /// Esc and a close request act as the Quit button.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  /// Selects the default languages and puts the current directory into InstFrom.
  void FormShow();
  /// Greys the user-language choice on an upgrade, and preselects the languages recorded in the
  /// destination.
  void InstallNewClick();
  /// On an upgrade, selects the languages recorded in the destination, when it holds a record.
  void PreselectRecordedLanguages();
  /// The Go sequence; on success hides this dialog, shows the progress dialog modally and closes.
  void Button1Click();
  /// Closes the dialog, which ends the program.
  void Button2Click();

  InstallState& state_;
  UpgradeList upgrade_list_;
  MessageTable active_messages_;
  /// Held from a Go that passed its checks until the run has ended.
  DestinationLock lock_;
  TGo* go_ = nullptr;
  bool checking_ = false;           ///< Go's checks run, letting events run: Go waits for them
  bool quit_after_checks_ = false;  ///< Quit was pressed during the checks

  QRadioButton* install_new_ = nullptr;
  QRadioButton* upgrade_ = nullptr;
  QComboBox* lang_doc_ = nullptr;
  QComboBox* lang_prog_ = nullptr;
  QLabel* label3_ = nullptr;
  QComboBox* lang_user_ = nullptr;
  TDirectoryEdit* inst_from_ = nullptr;
  TDirectoryEdit* inst_to_ = nullptr;
  QPushButton* button1_ = nullptr;
  QPushButton* button2_ = nullptr;
};
