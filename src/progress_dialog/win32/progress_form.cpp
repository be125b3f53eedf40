/*
 * Implements the progress dialog on the winforms classes, with its controls as members built in
 * the constructor. Activation, OK, Esc and close requests go to the ProgressSequence, which drives
 * the window in return through the ProgressWindow overrides. An interruption of the run is caught
 * at this border and turned into the cancel result. Places and heights are given in design pixels,
 * while the frame is measured from the host's window.
 */
#include "progress_dialog/win32/progress_form.h"

#include <string>
#include <vector>

#include "installation/settings_defaults.h"
#include "progress/interruption.h"
#include "progress_dialog/win32/design_font.h"
#include "host/winforms/event_pump.h"
#include "host/winforms/message_box.h"

namespace {

// A label's caption ends 2 pixels before the edit box or list beside it: those of the left
// column start at 80, those of the right one at 215 beside labels at 143.
constexpr int kLeftRoom = 80 - 9 - 2;
// This gives 70 pixels, so a right-hand label starting at 143 may reach 213; the left column's
// labels get 69 and may reach 78.
constexpr int kRightRoom = 215 - 143 - 2;

}  // namespace

// Members are built in the order the class declares them, not in the order of this list, so each
// group box must stay declared before the controls that take it as parent. sequence_ comes before
// all the controls, so its constructor may not use the window's methods.
TGo::TGo(InstallState& state, UpgradeList upgrade_list)
    : Form("Go", {"Installation progress", 377, 149, winforms::Border::kDialog, false}, DesignFont()),
      sequence_(*this, state, upgrade_list),
      memo1_(*this, "Memo1", "Installation started.", {8, 8, 361, 89}),
      label1_(*this, "Label1", "Archive:", 8, 102),
      archive_(*this, "Archive", "", 52, 102),
      label2_(*this, "Label2", "File:", 240, 102),
      file_name_(*this, "FileName", "", 265, 102),
      prog_bar_(*this, "ProgBar", {8, 119, 361, 25}),
      group_box1_(*this, "GroupBox1", "", {8, 146, 361, 81}, DesignFont()),
      label3_(group_box1_, "Label3", "SysOp name", 9, 19, kLeftRoom),
      label4_(group_box1_, "Label4", "BBS name", 9, 38, kLeftRoom),
      label5_(group_box1_, "Label5", "Location", 9, 56, kLeftRoom),
      sysop_(group_box1_, "SysOp", kDefaultSysOp, {80, 14, 275, 21}),
      bbs_name_(group_box1_, "BBSname", kDefaultBbsName, {80, 33, 275, 21}),
      location_(group_box1_, "Location", kDefaultLocation, {80, 53, 275, 21}),
      group_box2_(*this, "GroupBox2", "", {8, 229, 361, 61}, DesignFont()),
      label6_(group_box2_, "Label6", "Comm. port", 9, 19, kLeftRoom),
      label7_(group_box2_, "Label7", "Baud rate", 9, 37, kLeftRoom),
      label8_(group_box2_, "Label8", "Init string", 143, 19, kRightRoom),
      label9_(group_box2_, "Label9", "Answer string", 143, 37, kRightRoom),
      com_port_(group_box2_, "ComPort", {80, 13, 54, 21}, ComPortNames()),
      baud_(group_box2_, "Baud", {80, 33, 54, 21}, BaudRateNames()),
      init_string_(group_box2_, "InitString", kDefaultInitString, {215, 13, 140, 21}),
      answer_string_(group_box2_, "AnswerString", kDefaultAnswerString, {215, 33, 140, 21}),
      button1_(*this, "Button1", "&OK", {164, 300, 75, 25}) {
  SetDefaultButton(button1_);
  button1_.SetEnabled(false);
  // Capturing this is sound because the button is a member and its callback goes with the dialog.
  button1_.on_click = [this] { sequence_.OkPressed(); };
}

void TGo::Shown() {
  // Centred as the dialog first shows; the run's heights then move it from there.
  if (sequence_.phase() == Phase::kWaiting) CentreOnScreen();
}

// The form keeps no flag for the first activation and passes each one on; telling them apart is
// left to the sequence. Exceptions other than RunInterrupted are not caught here.
void TGo::Activated() {
  try {
    sequence_.Activated();
  } catch (const RunInterrupted&) {
    // The session ended during the run: stopped at a safe point and recorded, the run ends as after
    // Ctrl-C, without unwinding through the window's callbacks.
    End(/*accepted=*/false);
  }
}

void TGo::CancelPressed() { sequence_.CancelPressed(); }

void TGo::CloseRequested() { sequence_.CloseRequested(); }

// The shift is worked out from two measured frames, because the client height is scaled by the
// display's DPI. Without scaling, a change of the client height from 149 to 170 makes the frame 21
// pixels higher, and recentring raises its top by 10.
void TGo::SetOuterHeight(int outer, bool recentre) {
  const winforms::Bounds before = Frame();
  SetClientHeight(outer - kFrameAllowance);
  winforms::Bounds after = Frame();
  // The host's frame is the same before and after: the outer heights differ as the client's do.
  if (recentre) after.top = before.top - (after.height - before.height) / 2;
  // Without recentring this is the frame as just read, so only the new height has taken effect.
  SetFrame(after);
}

// The button keeps the left edge of its design, 164, and takes only a new top. The boxes shrink to
// zero width so that they and their contents no longer take up the space it moves into.
void TGo::PlaceButtonBelowLog(int top) {
  button1_.MoveTo(button1_.DesignPlace().left, top);
  group_box1_.SetWidth(0);
  group_box2_.SetWidth(0);
}

void TGo::SetButtonEnabled(bool enabled) { button1_.SetEnabled(enabled); }

void TGo::FocusButton() { button1_.Focus(); }

void TGo::FocusSettings() { sysop_.Focus(); }

// The indexes refer to the order of ComPortNames and BaudRateNames, the lists the constructor
// filled the controls from.
void TGo::SelectListItems(int com_port_index, int baud_index) {
  com_port_.Select(com_port_index);
  baud_.Select(baud_index);
}

// Reads the controls at the time of the call, so later typing does not reach the returned copy.
// The two lists give the chosen entry's text, not its index.
SettingsFields TGo::Settings() const {
  SettingsFields fields;
  fields.sysop = sysop_.Text();
  fields.bbs_name = bbs_name_.Text();
  fields.location = location_.Text();
  fields.answer_string = answer_string_.Text();
  fields.init_string = init_string_.Text();
  fields.com_port = com_port_.SelectedText();
  fields.baud = baud_.SelectedText();
  return fields;
}

// Unlike the labels in the group boxes, these two were given no room limit. The names beside them
// stay in place, which leaves 44 pixels for the archive label and 25 for the file label.
void TGo::SetLabelCaptions(std::string_view archive_label, std::string_view file_label) {
  label2_.SetCaption(file_label);
  label1_.SetCaption(archive_label);
}

bool TGo::AskYesNo(std::string_view question) { return winforms::AskYesNoQuestion(question); }

bool TGo::AskRetryCancel(std::string_view text) { return winforms::AskRetryCancel(text); }

// Both the sequence and the catch in Activated end the dialog through here.
void TGo::End(bool accepted) { Done(accepted ? winforms::ModalResult::kOk : winforms::ModalResult::kCancel); }

void TGo::AddLogLine(std::string_view line) { memo1_.AddLine(line); }

void TGo::ShowArchive(std::string_view name) { archive_.SetCaption(name); }

void TGo::ShowFile(std::string_view name) { file_name_.SetCaption(name); }

void TGo::SetProgress(int percent) { prog_bar_.SetProgress(percent); }

int TGo::Progress() const { return prog_bar_.Progress(); }

// Window callbacks can run inside this call, so OkPressed or CancelPressed may reach the sequence
// before its run has returned.
void TGo::PumpEvents() { winforms::PumpEvents(); }

void TGo::ShowMessage(std::string_view text) { winforms::ShowMessageBox(text); }
