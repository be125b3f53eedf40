/*
 * Runs an installation inside a dialog and steers that dialog through its phases. The first
 * activation enters FormShow, which returns once the run has ended; meanwhile the run reports back
 * through the RunView overrides at the bottom. After that phase_ decides what OK, Esc and a close
 * request do: a new installation goes on to the settings form, while a failed run or a finished
 * upgrade shows the log with OK. A run is recorded through FinishRecord before the dialog ends,
 * and recorded_ keeps that to one time.
 */
#include "progress/win32/progress_form.h"

#include <string>
#include <vector>

#include "host/text_encoding.h"
#include "installation/settings_defaults.h"
#include "progress/run_sequence.h"
#include "progress/win32/design_font.h"
#include "host/winforms/event_pump.h"
#include "host/winforms/message_box.h"

namespace {

// The gauge ends at 119 + 25 = 144, so the button starts 8 pixels below it.
constexpr int kUpgradeButtonTop = 152;
// A label's caption ends 2 pixels before the edit box or list beside it: those of the left
// column start at 80, those of the right one at 215 beside labels at 143.
constexpr int kLeftRoom = 80 - 9 - 2;
constexpr int kRightRoom = 215 - 143 - 2;

// Item i of the list is port i + 1, which is why FormShow selects kDefaultComPort - 1.
std::vector<std::string> ComPortNames() {
  std::vector<std::string> names;
  for (int port = 1; port <= kComPortCount; ++port) names.push_back(ComPortName(port));
  return names;
}

std::vector<std::string> BaudRateNames() { return {kBaudRates.begin(), kBaudRates.end()}; }

}  // namespace

// Members are built in declaration order, so each group box exists before the labels and fields
// that take it as parent. Button1's first place, 300 to 325, belongs to the settings layout with
// its 358 - 30 = 328 pixels of client height.
TGo::TGo(InstallState& state, UpgradeList upgrade_list)
    : Form("Go", {"Installation progress", 377, 149, winforms::Border::kDialog, false}, DesignFont()),
      state_(state),
      upgrade_list_(upgrade_list),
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
  // OK stays disabled until FormShow has the run behind it.
  button1_.SetEnabled(false);
  button1_.on_click = [this] { Button1Click(); };
}

void TGo::Shown() {
  // Centred as the dialog first shows; the run's heights then move it from there.
  if (!run_flag_) CentreOnScreen();
}

void TGo::FormShow() {
  if (run_flag_) return;
  // Set before the run starts: events pumped during the run may activate the dialog again, and
  // that call must not start a second run.
  run_flag_ = true;
  // 176 - 30 leaves 146 pixels of client height, so the first group box, whose top is 146, lies
  // just out of view.
  SetOuterHeight(kRunningHeight, /*recentre=*/false);
  phase_ = Phase::kRunning;
  record_ = std::make_unique<RecordedRun>(state_, BackupOptions{});
  RunOutcome outcome = RunOutcome::kFailed;
  try {
    outcome = record_->Run(*this, upgrade_list_);
  } catch (const RunInterrupted&) {
    // The session ended during the run: stopped at a safe point, the run ends as after Ctrl-C.
    FinishRecord(false);
    Done(winforms::ModalResult::kCancel);
    return;
  }
  // A new installation that unpacked is not recorded yet, because its settings are still to be
  // written; Button1Click or CloseRequested records it later.
  if (outcome != RunOutcome::kUnpacked || state_.Upgrade) FinishRecord(outcome == RunOutcome::kUnpacked);
  // phase_ is still kRunning during the question and the rollback, so OK and close requests do
  // nothing until both are over.
  if (outcome != RunOutcome::kUnpacked) OfferRollback();
  button1_.SetEnabled(true);
  if (outcome == RunOutcome::kFailed) {
    // The log ends with the error; OK, now in view, ends the dialog.
    ShowButtonBelowLog();
    button1_.Focus();
    phase_ = Phase::kFailed;
    return;
  }
  sysop_.Focus();
  if (!state_.Upgrade) {
    // The list counts from 0 and ports from 1; the default baud rate is used as a list index as it
    // is.
    com_port_.Select(kDefaultComPort - 1);
    baud_.Select(static_cast<int>(kDefaultBaudRate));
    SetOuterHeight(kSettingsHeight, /*recentre=*/true);
    prog_bar_.SetProgress(0);
    phase_ = Phase::kSettings;
  } else {
    ShowButtonBelowLog();
    phase_ = Phase::kFinished;
  }
}

void TGo::ShowButtonBelowLog() {
  // 210 - 30 gives 180 pixels of client height, enough for the button, which ends at 152 + 25 =
  // 177.
  SetOuterHeight(kUpgradeFinishedHeight, /*recentre=*/true);
  button1_.MoveTo(button1_.Place().left, kUpgradeButtonTop);
  // The first box starts at 146, inside the visible 180 pixels, and would overlap the button; a
  // width of 0 takes it away.
  group_box1_.SetWidth(0);
  group_box2_.SetWidth(0);
}

void TGo::Button1Click() {
  switch (phase_) {
    case Phase::kFailed:
      Done(winforms::ModalResult::kCancel);
      return;
    case Phase::kFinished:
      Done(winforms::ModalResult::kOk);
      return;
    case Phase::kSettings:
      break;
    default:
      return;
  }
  SettingsChoices choices;
  choices.sysop = Utf8ToCp866(sysop_.Text());
  choices.bbs_name = Utf8ToCp866(bbs_name_.Text());
  choices.location = Utf8ToCp866(location_.Text());
  choices.answer_string = Utf8ToCp866(answer_string_.Text());
  choices.init_string = Utf8ToCp866(init_string_.Text());
  choices.com_port = Utf8ToCp866(com_port_.SelectedText());
  choices.baud = Utf8ToCp866(baud_.SelectedText());
  // CompleteNewInstallation receives just state_ and this view, so the choices must be in state_
  // before it is called.
  StoreSettings(choices, state_);

  archive_.SetCaption("");
  file_name_.SetCaption("");
  label2_.SetCaption("");
  label1_.SetCaption("Updating CTL files ...");
  button1_.SetEnabled(false);
  // Set before the writing starts, so that a click or close request arriving meanwhile is ignored.
  phase_ = Phase::kWriting;
  const bool written = CompleteNewInstallation(state_, *this);
  FinishRecord(written);
  if (written) {
    Done(winforms::ModalResult::kOk);
    return;
  }
  // The installation did not complete: as after a failed run, the log ends with why, the
  // settings form goes out of sight, and OK ends with the cancel result.
  ShowButtonBelowLog();
  button1_.SetEnabled(true);
  button1_.Focus();
  // From here OK ends the dialog with the cancel result; the writing is not tried again.
  phase_ = Phase::kFailed;
}

// The first result stands: closing the dialog after a finished upgrade calls this with false,
// which changes nothing.
void TGo::FinishRecord(bool completed) {
  if (recorded_ || !record_) return;
  recorded_ = true;
  record_->Finish(completed, *this);
}

void TGo::OfferRollback() {
  if (!record_ || !record_->CanRollBack()) return;
  if (!winforms::AskYesNoQuestion("Restore the installation as it was before this upgrade?")) return;
  RollBackFailedUpgrade(state_.DestDir.str(), *this);
}

// In the settings phase Esc does what OK does, so it stores the settings and completes the
// installation. A close request is the way to leave without that.
void TGo::CancelPressed() {
  if (phase_ == Phase::kFailed)
    Done(winforms::ModalResult::kCancel);
  else if (!Busy())
    Button1Click();
}

void TGo::CloseRequested() {
  if (Busy()) return;
  // The settings form closed without OK: the control file was never written.
  FinishRecord(false);
  Done(winforms::ModalResult::kCancel);
}

// Works on the client height, so the host's real frame may differ from the assumed 30 pixels.
// Going from client height 146 to outer 358 under a 39 pixel host frame, the new frame is 358 - 30
// + 39 = 367 high; current is 176, so recentring moves the top up by (358 - 176) / 2 = 91.
void TGo::SetOuterHeight(int outer, bool recentre) {
  const winforms::Bounds frame = Frame();
  const int host_frame = frame.height - ClientArea().height;
  const int current = ClientArea().height + kFrameAllowance;
  const int top = recentre ? frame.top - (outer - current) / 2 : frame.top;
  SetFrame({frame.left, top, frame.width, outer - kFrameAllowance + host_frame});
}

void TGo::AddLogLine(std::string_view line) { memo1_.AddLine(line); }

void TGo::ShowArchive(std::string_view name) { archive_.SetCaption(name); }

void TGo::ShowFile(std::string_view name) { file_name_.SetCaption(name); }

void TGo::SetProgress(int percent) { prog_bar_.SetProgress(percent); }

int TGo::Progress() const { return prog_bar_.Progress(); }

// Handlers such as CloseRequested can run inside this call, in the middle of the run; they rely on
// phase_ to turn them away.
void TGo::PumpEvents() { winforms::PumpEvents(); }

void TGo::ShowMessage(std::string_view text) { winforms::ShowMessageBox(text); }
