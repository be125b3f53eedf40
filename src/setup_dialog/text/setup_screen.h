#pragma once
// The setup dialog in a terminal: the same choices and the same Go checks as the windowed one,
// drawn with newt; Go runs the terminal's progress dialog.

#include <string>

#include "board/destination_lock.h"
#include "installation/install_state.h"
#include "progress/upgrade_list.h"
#include "run/message_table.h"

struct newtComponent_struct;

class TextSetupDialog {
 public:
  TextSetupDialog(InstallState& state, UpgradeList upgrade_list);
  ~TextSetupDialog();

  /// Runs the dialog until Quit, or until the run that Go started has ended; returns the program's
  /// exit status: 0, or 128 + the signal's number when a signal stopped the dialog or the run.
  int Exec();

 private:
  using Component = newtComponent_struct*;

  void Build();
  void Destroy();
  /// Space on a radio button and typing in a field end no form run: after each, and before Go,
  /// the dialog catches up with them as the windowed one does at once.
  void FollowChoices();
  /// Greys the user-language choice on an upgrade, and preselects the languages recorded in the
  /// destination.
  void InstallNewClick();
  /// On an upgrade, selects the languages recorded in the destination, when it holds a record.
  void PreselectRecordedLanguages();
  /// The Go sequence; true when the dialog ends, after the run.
  bool Button1Click();

  InstallState& state_;
  UpgradeList upgrade_list_;
  MessageTable active_messages_;
  DestinationLock lock_;
  int status_ = 0;
  bool upgrade_shown_ = false;
  std::string destination_shown_;

  Component form_ = nullptr;
  Component install_new_ = nullptr;
  Component upgrade_ = nullptr;
  Component lang_doc_ = nullptr;
  Component lang_prog_ = nullptr;
  Component label3_ = nullptr;
  Component lang_user_ = nullptr;
  Component inst_from_ = nullptr;
  Component inst_to_ = nullptr;
  Component button1_ = nullptr;
  Component button2_ = nullptr;
};
