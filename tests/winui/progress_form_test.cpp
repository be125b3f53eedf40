/*
 * The progress dialog is tested on its own: Prepare carries out the sequence behind the Go button,
 * and ShowModal then performs the real run on the demo distribution. ObservedGo overrides two of
 * the dialog's hooks to record its looks while the run is busy, when no driver step is due yet.
 * Driver steps wait for Settled, copy what they see into local variables and then end the dialog;
 * the expectations compare those copies after ShowModal returns. The state, the destination lock
 * and the dialog are shared through the fixture and must be given up in the order TearDown uses.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "demo/demo_distribution.h"
#include "host/file_system.h"
#include "host/text_encoding.h"
#include "progress_dialog/win32/progress_form.h"
#include "run/go_sequence.h"
#include "testing/message_file.h"
#include "host/winforms/application.h"
#include "host/winforms/combo_box.h"
#include "host/winforms/dpi_scaling.h"
#include "host/winforms/edit.h"
#include "host/winforms/gauge.h"
#include "host/windows/win32.h"
#include "winui/window_driver.h"

using Phase = TGo::Phase;
using winforms::ModalResult;
using winui_testing::Named;
using winui_testing::PlaceInForm;
using winui_testing::WindowDriver;

namespace {

// The expected lists in the tests follow this order, so a control inserted here must take the same
// position there.
const std::vector<std::string> kControls = {"Memo1", "Label1", "Label2", "ProgBar", "GroupBox1", "GroupBox2", "Button1"};

// Binary mode keeps line ends and signature bytes unchanged. The temporary stream is closed when
// the statement ends, so the file can be read at once.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Notes how the dialog looks while the run works, and can try to end it meanwhile.
class ObservedGo : public TGo {
 public:
  using TGo::TGo;

  // The base call comes first, so the dialog already shows the archive when it is recorded. Later
  // archives return early: the notes and the interruption happen once, at the first archive.
  void ShowArchive(std::string_view name) override {
    TGo::ShowArchive(name);
    if (running_shown) return;
    running_shown = winui_testing::ShownControls(*this, kControls);
    running_client_height = ClientArea().height;
    running_top = Frame().top;
    winui_testing::SaveScreenshotIfAsked(*this, "windows-progress-running");
    if (interrupt_while_busy) Interrupt();
  }
  // Events are handled before the phase is looked at, so a pump during which the phase becomes
  // kWriting already counts. One enabled button in any such pump keeps the flag set.
  void PumpEvents() override {
    TGo::PumpEvents();
    if (phase() != Phase::kWriting) return;
    ++writing_pumps;
    button_enabled_while_writing |= Named(*this, "Button1").Enabled();
  }

  bool interrupt_while_busy = false;
  // Empty until the first archive is shown, which also makes it the mark that the notes have been
  // taken.
  std::optional<std::vector<std::string>> running_shown;
  int running_client_height = 0;
  int running_top = 0;
  // Shows that the button was really looked at; with zero pumps the flag below would stay false
  // without meaning anything.
  int writing_pumps = 0;
  bool button_enabled_while_writing = false;

 private:
  // WM_CLOSE is posted, not sent, so it waits in the queue and reaches the dialog when the run
  // next handles events.
  void Interrupt() {
    winui_testing::PressKey(*this, VK_ESCAPE);
    winui_testing::PressKey(*this, VK_RETURN);
    PostMessageW(Handle(), WM_CLOSE, 0, 0);
  }
};

}  // namespace

class ProgressFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winforms::StartApplication();
    std::filesystem::create_directories(tmp_.Sub("dist"));
    std::string error;
    ASSERT_TRUE(WriteDemoDistribution(tmp_.Sub("dist"), "1.61", error)) << error;
    // Reports 2^40 bytes free for whatever path is asked, so the result does not depend on the
    // test machine's disk. The shift needs the 64-bit type, as an int could not hold it.
    host::SetFreeSpaceProvider([](std::string_view) { return std::uint64_t{1} << 40; });
  }
  // The dialog goes first, because it was built on the state and runs under the lock. Each step
  // can be repeated without harm, which lets looping tests call this by hand before gtest calls it
  // again.
  void TearDown() override {
    go_.reset();
    lock_.Release();
    host::SetFreeSpaceProvider({});
  }

  // The state the setup dialog leaves: choices checked, destination made and current.
  void Prepare(bool upgrade, const std::string& destination = "dest") {
    dest_ = tmp_.Sub(destination);
    SetupChoices choices;
    choices.inst_from = tmp_.Sub("dist");
    choices.inst_to = dest_;
    choices.upgrade = upgrade;
    // An upgrade needs a board to start from: a message file of version 1.60beta2, older than the
    // 1.61 distribution, is enough here.
    if (upgrade) {
      std::filesystem::create_directories(dest_);
      WriteText(dest_ + "\\KELVANE.MSG", testing_support::MessageFile("1.60beta2", ""));
    }
    MessageTable table;
    // The first callback drops the texts it is given, and the second answers false to whatever it
    // is asked. The dialog is created only after kReady, from the state this call has filled.
    ASSERT_EQ(RunGoSequence(choices, state_, table, lock_, [](std::string_view) {}, [](std::string_view) { return false; }),
              GoOutcome::kReady);
    go_ = std::make_unique<ObservedGo>(state_, kStandardUpgradeList);
  }
  // True for the settings, for a finished upgrade and also for a failure, so a step waiting for it
  // is reached however the run turns out.
  bool Settled() const { return go_->phase() != Phase::kWaiting && go_->phase() != Phase::kRunning; }
  std::vector<std::string> Log() const { return dynamic_cast<winforms::Memo&>(Named(*go_, "Memo1")).Lines(); }
  // The cast to a reference throws if the control is of another kind, so a wrong name or type
  // fails the test instead of giving a null pointer.
  winforms::DropDownList& List(const char* name) { return dynamic_cast<winforms::DropDownList&>(Named(*go_, name)); }
  winforms::Control& Edit(const char* name) { return Named(*go_, name); }
  int Gauge() { return dynamic_cast<winforms::Gauge&>(Named(*go_, "ProgBar")).Progress(); }
  std::vector<std::string> Shown() { return winui_testing::ShownControls(*go_, kControls); }
  // Uses the dialog's own DPI, so Prepare must have created it.
  int AtDisplay(int design_pixels) const { return winforms::ScaledToDpi(design_pixels, go_->DisplayDpi()); }

  winui_testing::ScratchDirectory tmp_;
  std::string dest_;
  InstallState state_;
  DestinationLock lock_;
  std::unique_ptr<ObservedGo> go_;
};

TEST_F(ProgressFormTest, RunsOnceAndShowsTheSettingsFormCentred) {
  Prepare(/*upgrade=*/false);
  WindowDriver driver;
  std::vector<std::string> shown;
  int client_height = 0, top = 0;
  std::string com_port, baud, sysop, init_string;
  // Starts at a value the gauge is not expected to have, so the 0 checked later proves that the
  // step ran.
  int gauge = -1;
  bool focus_on_sysop = false;
  std::size_t log_lines = 0;
  driver.Then([&] { return Settled(); }, [&] {
    winui_testing::SaveScreenshotIfAsked(*go_, "windows-progress-settings");
    shown = Shown();
    client_height = go_->ClientArea().height;
    top = go_->Frame().top;
    com_port = List("ComPort").SelectedText();
    baud = List("Baud").SelectedText();
    sysop = Edit("SysOp").Text();
    init_string = Edit("InitString").Text();
    gauge = Gauge();
    focus_on_sysop = Edit("SysOp").HasFocus();
    // Taken before the extra activation, so the later comparison shows that the log has grown
    // since the settings appeared.
    log_lines = Log().size();
    // Another activation (the user comes back from another window) runs nothing again.
    SendMessageW(go_->Handle(), WM_ACTIVATE, WA_ACTIVE, 0);
  });
  // Four characters more than are kept: 40 go in, and 36 are expected in the state and in the
  // control file.
  driver.Then([] { return true; }, [&] { Edit("SysOp").SetText(std::string(40, 'S')); });
  driver.Then([] { return true; }, [&] {
    Edit("Location").SetText("Москва");
    List("ComPort").SelectText("COM8");
    List("Baud").SelectText("115200");
    winui_testing::Click(Named(*go_, "Button1"));
  });
  EXPECT_EQ(go_->ShowModal(), ModalResult::kOk);

  // The heights with the designed frame, 176 and 358, at the display's DPI (the pictures are also
  // taken on a scaled display); the dialog moves up by half the growth (91 pixels at 96 DPI).
  const int running_height = AtDisplay(176 - TGo::kFrameAllowance);
  // At 96 DPI the two heights differ by 358 - 176 = 182 pixels, whatever the frame allowance is,
  // as it is subtracted from both.
  const int settings_height = AtDisplay(358 - TGo::kFrameAllowance);
  EXPECT_EQ(go_->running_client_height, running_height);
  EXPECT_EQ(*go_->running_shown, (std::vector<std::string>{"Memo1", "Label1", "Label2", "ProgBar"}));
  EXPECT_EQ(client_height, settings_height);
  EXPECT_EQ(top, go_->running_top - (settings_height - running_height) / 2);
  EXPECT_EQ(shown, kControls);
  // The designed places leave both lists without a text, so these selections come from the
  // dialog's defaults.
  EXPECT_EQ(com_port, "COM2");
  EXPECT_EQ(baud, "19200");
  // The gauge stands at 0 again while the settings are shown and reaches 100 only after they have
  // been written.
  EXPECT_EQ(gauge, 0);
  EXPECT_TRUE(focus_on_sysop);
  EXPECT_EQ(sysop, "Orrin Valecroft");
  EXPECT_EQ(init_string, "ATZ|");
  EXPECT_TRUE(dynamic_cast<winforms::Memo&>(Named(*go_, "Memo1")).ReadOnly());

  EXPECT_FALSE(go_->IsShown());
  EXPECT_EQ(state_.SysOpName, std::string(36, 'S'));
  // The edit box takes UTF-8, while the state holds the text in code page 866, as the board's
  // files need it.
  EXPECT_EQ(state_.Location, Utf8ToCp866("Москва"));
  // The port is kept as the digits after "COM", but the baud rate as a number.
  EXPECT_EQ(state_.Port, "8");
  EXPECT_EQ(state_.BaudRate, 115200);
  const std::string control = host::ReadFile(tmp_.Sub("dest\\KELVANE.CTL")).value_or("");
  EXPECT_NE(control.find("\r\nSYSOP " + std::string(36, 'S') + " "), std::string::npos) << control;
  EXPECT_NE(control.find("\r\nPORT 8 "), std::string::npos);
  EXPECT_NE(control.find("\r\nBAUDRATE 115200 "), std::string::npos);
  EXPECT_FALSE(go_->button_enabled_while_writing);
  // Guards the expectation above it, which would also hold if no events had been handled during
  // the writing.
  EXPECT_GT(go_->writing_pumps, 0);
  EXPECT_EQ(Named(*go_, "Label1").Text(), "Updating CTL files ...");
  EXPECT_EQ(Named(*go_, "Label2").Text(), "");
  EXPECT_EQ(Named(*go_, "Archive").Text(), "");
  const std::vector<std::string> log = Log();
  // Must stop the test when it fails, because the range starting at log.end() - 3 below needs
  // three lines.
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.front(), "Installation started.");
  // One occurrence means that the second WM_ACTIVATE did not start the run again.
  EXPECT_EQ(std::count(log.begin(), log.end(), "Unpack finished."), 1);
  EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
            (std::vector<std::string>{"Updating CTL files ...", "Installation completed.", "Have a nice BBSing with Kelvane!"}));
  EXPECT_LT(log_lines, log.size());
  EXPECT_EQ(Gauge(), 100);
}

TEST_F(ProgressFormTest, EscapeInTheSettingsFormActsAsOk) {
  Prepare(/*upgrade=*/false);
  WindowDriver driver;
  driver.Then([&] { return Settled(); }, [&] {
    // Differs from the default COM2, so finding port 3 proves that Esc saved the settings rather
    // than dropping them.
    List("ComPort").SelectText("COM3");
    winui_testing::PressKey(*go_, VK_ESCAPE);
  });
  EXPECT_EQ(go_->ShowModal(), ModalResult::kOk);
  EXPECT_EQ(state_.Port, "3");
  EXPECT_NE(host::ReadFile(tmp_.Sub("dest\\KELVANE.CTL")).value_or("").find("\r\nPORT 3 "), std::string::npos);
}

// ObservedGo tries Esc, Enter and a close request at the first archive. Had one of them ended the
// dialog, the settings would not have been reached and still_shown would be false.
TEST_F(ProgressFormTest, EnterEscapeAndCloseDoNothingWhileTheRunWorks) {
  Prepare(/*upgrade=*/false);
  go_->interrupt_while_busy = true;
  WindowDriver driver;
  bool still_shown = false;
  driver.Then([&] { return Settled(); }, [&] {
    still_shown = go_->IsShown() && go_->Result() == ModalResult::kNone;
    winui_testing::Click(Named(*go_, "Button1"));
  });
  EXPECT_EQ(go_->ShowModal(), ModalResult::kOk);
  EXPECT_TRUE(still_shown);
  // A new installation ends in kWriting; kFinished is the end of an upgrade.
  EXPECT_EQ(go_->phase(), Phase::kWriting);
}

TEST_F(ProgressFormTest, UpgradeFinishedShowsTheButtonUnderTheGauge) {
  Prepare(/*upgrade=*/true);
  WindowDriver driver;
  std::vector<std::string> shown;
  int client_height = 0, top = 0;
  winforms::Bounds button;
  driver.Then([&] { return Settled(); }, [&] {
    winui_testing::SaveScreenshotIfAsked(*go_, "windows-progress-upgrade-finished");
    shown = Shown();
    client_height = go_->ClientArea().height;
    top = go_->Frame().top;
    button = PlaceInForm(Named(*go_, "Button1"), *go_);
    winui_testing::PressKey(*go_, VK_RETURN);
  });
  EXPECT_EQ(go_->ShowModal(), ModalResult::kOk);
  EXPECT_EQ(go_->phase(), Phase::kFinished);
  EXPECT_EQ(client_height + TGo::kFrameAllowance, 210);
  // The dialog grows from 176 to 210, by 34 pixels, and moves up by half of that to stay centred.
  EXPECT_EQ(top, go_->running_top - 17);
  // The button leaves its designed top of 300 for 152, which is 8 pixels below the gauge, whose
  // bottom is 119 + 25 = 144.
  EXPECT_EQ(button, (winforms::Bounds{164, 152, 75, 25}));
  EXPECT_EQ(shown, (std::vector<std::string>{"Memo1", "Label1", "Label2", "ProgBar", "Button1"}));
  const std::vector<std::string> log = Log();
  EXPECT_EQ(std::vector<std::string>(log.end() - 2, log.end()),
            (std::vector<std::string>{"Unpack finished.", "Updating CTL files ..."}));
  // An upgrade shows no settings, so nothing is copied from the edit boxes into the state.
  EXPECT_EQ(state_.SysOpName, "");
}

// A damaged archive stops the run: the log ends with the error, and OK, Enter or Esc ends the
// dialog with the cancel result.
TEST_F(ProgressFormTest, FailedRunShowsTheErrorAndOkEndsWithCancel) {
  // Key 0 stands for a mouse click on the button. The value also names the destination, giving
  // dest0, dest13 and dest27, so no round finds files of an earlier one.
  for (WPARAM key : {WPARAM{0}, WPARAM{VK_RETURN}, WPARAM{VK_ESCAPE}}) {
    SCOPED_TRACE(key);
    // The previous dialog and lock must be gone before the state is replaced and Prepare takes the
    // lock again.
    TearDown();
    state_ = InstallState();
    WriteText(tmp_.Sub("dist\\KBASE.ZIP"), std::string("PK\x03\x04", 4) + "damaged");
    Prepare(/*upgrade=*/false, "dest" + std::to_string(key));
    WindowDriver driver;
    std::vector<std::string> shown;
    int client_height = 0;
    winforms::Bounds button;
    bool ok_enabled = false, ok_focused = false;
    driver.Then([&] { return Settled(); }, [&] {
      if (key == 0) winui_testing::SaveScreenshotIfAsked(*go_, "windows-progress-failed");
      shown = Shown();
      client_height = go_->ClientArea().height;
      button = PlaceInForm(Named(*go_, "Button1"), *go_);
      ok_enabled = Named(*go_, "Button1").Enabled();
      ok_focused = Named(*go_, "Button1").HasFocus();
      if (key == 0)
        winui_testing::Click(Named(*go_, "Button1"));
      else
        winui_testing::PressKey(*go_, key);
    });
    EXPECT_EQ(go_->ShowModal(), ModalResult::kCancel);
    EXPECT_EQ(go_->phase(), Phase::kFailed);
    // Stops the test when it fails, since boxes[0] is read next.
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes[0].text, "Error reading Zip File");
    EXPECT_EQ(driver.boxes[0].title, "Kelvane installation program");
    // The height during the run is still the small one; the dialog grows only once the failure
    // makes room for the button.
    EXPECT_EQ(go_->running_client_height + TGo::kFrameAllowance, 176);
    EXPECT_EQ(client_height + TGo::kFrameAllowance, 210);
    EXPECT_EQ(button, (winforms::Bounds{164, 152, 75, 25}));
    EXPECT_TRUE(ok_enabled);
    EXPECT_TRUE(ok_focused);
    EXPECT_EQ(shown, (std::vector<std::string>{"Memo1", "Label1", "Label2", "ProgBar", "Button1"}));
    const std::vector<std::string> log = Log();
    EXPECT_EQ(log.front(), "Installation started.");
    EXPECT_EQ(log.back(), "Error reading Zip File");
    EXPECT_EQ(std::count(log.begin(), log.end(), "Unpack finished."), 0);
    EXPECT_EQ(state_.SysOpName, "");
    // The run broke off before the settings, so no control file may have been written.
    EXPECT_FALSE(std::filesystem::exists(dest_ + "\\KELVANE.CTL"));
  }
}

// After an upgrade that failed, the dialog asks whether to restore the installation; No is the
// default.
TEST_F(ProgressFormTest, FailedUpgradeOffersToRestore) {
  for (bool restore : {true, false}) {
    SCOPED_TRACE(restore);
    TearDown();
    state_ = InstallState();
    WriteText(tmp_.Sub("dist\\KCTL.ZIP"), std::string("PK\x03\x04", 4) + "damaged");
    Prepare(/*upgrade=*/true, restore ? "restored" : "kept");
    WindowDriver driver;
    // Two buttons tell the restore question from the plain error box. The answer Yes is requested
    // only in the restoring round; in the other round the default, No, decides.
    driver.on_box = [&driver, restore](const winui_testing::ShownBox& box) {
      if (restore && box.buttons.size() == 2) driver.AnswerNextQuestionYes();
    };
    driver.Then([&] { return Settled(); }, [&] { winui_testing::PressKey(*go_, VK_RETURN); });
    EXPECT_EQ(go_->ShowModal(), ModalResult::kCancel);
    std::vector<std::string> questions;
    for (const auto& box : driver.boxes)
      if (box.buttons.size() == 2) {
        questions.push_back(box.text);
        EXPECT_EQ(box.default_button, IDNO);
      }
    // Comparing the whole list also proves that the question was asked exactly once, in either
    // round.
    EXPECT_EQ(questions, std::vector<std::string>{"Restore the installation as it was before this upgrade?"});
    bool rolled_back = false;
    for (const std::string& line : Log()) rolled_back |= line.starts_with("Rollback completed");
    // The log must report a rollback when Yes was chosen, and must not when No was.
    EXPECT_EQ(rolled_back, restore);
  }
}

// The restore offered after a failed upgrade, while another program holds the board's files (the
// test itself, as a running board holds its program: read sharing only): the list with Retry (the
// default) and Cancel; Retry, once the files are free, restores the board.
TEST_F(ProgressFormTest, FailedUpgradesRestoreAsksWithRetryWhileTheBoardsFilesAreHeld) {
  WriteText(tmp_.Sub("dist\\KCTL.ZIP"), std::string("PK\x03\x04", 4) + "damaged");
  Prepare(/*upgrade=*/true, "held");
  std::vector<HANDLE> held;
  // Emptying the list after closing makes a second call harmless, so no handle is closed twice.
  auto release = [&held] {
    for (const HANDLE handle : held) CloseHandle(handle);
    held.clear();
  };
  WindowDriver driver;
  driver.on_box = [&](const winui_testing::ShownBox& box) {
    // The files are opened at this moment because the failed upgrade has placed them and the
    // restore has not begun. Sharing for reading only keeps others from writing or deleting them
    // while the handles are open.
    if (box.text == "Restore the installation as it was before this upgrade?") {
      // What the failed upgrade placed, as the board's running program would hold it.
      for (const auto& entry : std::filesystem::directory_iterator(dest_))
        if (entry.is_regular_file() && !entry.path().filename().string().starts_with("setup"))
          held.push_back(CreateFileW(entry.path().wstring().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
      driver.AnswerNextQuestionYes();
    }
    // The handles are closed while the Retry box is up, so the attempt that follows its default
    // button finds the files free.
    if (box.buttons == std::vector<int>{IDRETRY, IDCANCEL}) release();
  };
  driver.Then([&] { return Settled(); }, [&] { winui_testing::PressKey(*go_, VK_RETURN); });
  EXPECT_EQ(go_->ShowModal(), ModalResult::kCancel);
  // Covers the case that no Retry box appeared; otherwise the list is already empty.
  release();
  std::vector<winui_testing::ShownBox> retries;
  for (const auto& box : driver.boxes)
    if (box.buttons == std::vector<int>{IDRETRY, IDCANCEL}) retries.push_back(box);
  // A second box would mean that the retry still met held files.
  ASSERT_EQ(retries.size(), 1u);
  // The list of files starts on the line after the message, with a path in the destination.
  EXPECT_TRUE(retries[0].text.starts_with("The board's files are in use: close these programs and run again.\n" + dest_))
      << retries[0].text;
  EXPECT_EQ(retries[0].default_button, IDRETRY);
  bool rolled_back = false;
  for (const std::string& line : Log()) rolled_back |= line.starts_with("Rollback completed");
  EXPECT_TRUE(rolled_back);
}

TEST_F(ProgressFormTest, TheMemoKeepsCyrillicText) {
  Prepare(/*upgrade=*/false);
  go_->AddLogLine("Установка: Москва");
  wchar_t text[4096] = L"";
  // Reads the control's own wide text, past the memo's conversion, so a loss of characters on the
  // way in cannot be hidden by the same loss on the way out.
  GetWindowTextW(Named(*go_, "Memo1").Handle(), text, 4096);
  EXPECT_TRUE(std::wstring(text).ends_with(L"\r\nУстановка: Москва"));
  EXPECT_EQ(Log().back(), "Установка: Москва");
}

// Where the system has another face than the designed one, a caption still ends before the edit
// box or list beside it.
TEST_F(ProgressFormTest, LabelsEndBeforeTheControlsBesideThem) {
  Prepare(/*upgrade=*/false);
  const std::pair<const char*, const char*> pairs[] = {{"Label3", "SysOp"},      {"Label4", "BBSname"},
                                                       {"Label5", "Location"},   {"Label6", "ComPort"},
                                                       {"Label7", "Baud"},       {"Label8", "InitString"},
                                                       {"Label9", "AnswerString"}};
  for (const auto& [label, beside] : pairs) {
    SCOPED_TRACE(label);
    const winforms::Bounds caption = PlaceInForm(Named(*go_, label), *go_);
    // Both places are in form coordinates. In the design "Answer string" starts at 143 and its box
    // at 215, so its caption must stay narrower than 72 pixels.
    EXPECT_LT(caption.left + caption.width, PlaceInForm(Named(*go_, beside), *go_).left);
  }
}
