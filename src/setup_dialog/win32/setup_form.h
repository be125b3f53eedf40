#pragma once
// The setup dialog: the user's choices, the Go button's checks and the launch of the run.

#include "board/destination_lock.h"
#include "installation/install_state.h"
#include "progress/upgrade_list.h"
#include "progress_dialog/win32/progress_form.h"
#include "run/message_table.h"
#include "host/winforms/button.h"
#include "host/winforms/combo_box.h"
#include "host/winforms/container.h"
#include "host/winforms/directory_edit.h"
#include "host/winforms/form.h"
#include "host/winforms/label.h"

class TForm1 : public winforms::Form {
 public:
  /// Builds the dialog and the hidden progress dialog; both work on State for the whole program.
  TForm1(InstallState& state, UpgradeList upgrade_list);

  /// The progress dialog that Go shows modally.
  TGo& Go() { return go_; }

 protected:
  void Shown() override { FormShow(); }
  /// Esc and a close request act as the Quit button.
  void CancelPressed() override { Button2Click(); }
  void CloseRequested() override { Button2Click(); }

 private:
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
  bool checking_ = false;        ///< Go's checks run, letting messages run: Go waits for them
  bool quit_after_checks_ = false;  ///< Quit was pressed during the checks

  // Made in the tab order: the window system's order of the controls is the order they were made.
  winforms::GroupBox group_box3_;
  winforms::RadioButton install_new_;
  winforms::RadioButton upgrade_;
  winforms::GroupBox group_box1_;
  winforms::Label label1_;
  winforms::DropDownList lang_doc_;
  winforms::Label label2_;
  winforms::DropDownList lang_prog_;
  winforms::Label label3_;
  winforms::DropDownList lang_user_;
  winforms::GroupBox group_box2_;
  winforms::Label label4_;
  winforms::DirectoryEdit inst_from_;
  winforms::Label label5_;
  winforms::DirectoryEdit inst_to_;
  winforms::Panel panel1_;
  winforms::Label label6_;
  winforms::Button button1_;
  winforms::Button button2_;
  TGo go_;
};
