/*
 * Complete installations run through both dialogs into a scratch directory, and the tests then
 * judge the files, the log and the message boxes left behind. ShowModal blocks until the dialog
 * ends, so Install queues its steps in a WindowDriver first; each step pairs a condition with the
 * action to take once it holds. A step therefore works inside the modal loop, while the
 * expectations follow after Install returns. The form, its state and the driver stay in the
 * fixture until the next Install, so they can still be inspected.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "demo/demo_distribution.h"
#include "host/file_system.h"
#include "host/text_encoding.h"
#include "setup_dialog/win32/setup_form.h"
#include "host/winforms/application.h"
#include "host/winforms/combo_box.h"
#include "host/winforms/directory_edit.h"
#include "host/winforms/edit.h"
#include "host/windows/win32.h"
#include "testing/windows/session_end_watcher.h"
#include "winui/window_driver.h"

using Phase = TGo::Phase;
using winui_testing::Click;
using winui_testing::Named;
using winui_testing::WindowDriver;

// Both dialogs as a person meets them, on the demo distribution: Go, the run, the settings, OK.
class InstallationTest : public ::testing::Test {
 protected:
  // Both versions are written for each test, since the upgrade test installs the older one and
  // then the newer one. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    winforms::StartApplication();
    host::ChangeDirectory(tmp_.Path());
    for (const char* version : {"1.50", "1.61"}) {
      std::filesystem::create_directories(tmp_.Sub(version));
      std::string error;
      ASSERT_TRUE(WriteDemoDistribution(tmp_.Sub(version), version, error)) << error;
    }
  }

  /// Runs the setup dialog as the program does, choosing Source and the destination, pressing Go,
  /// and then, in the progress dialog, Finish once it has reached Phase.
  winforms::ModalResult Install(const std::string& source, bool upgrade, Phase phase, std::function<void(TGo&)> finish) {
    state_ = InstallState();
    // The new form is constructed before the assignment destroys the one from an earlier Install,
    // so references to the old form or its progress dialog end here.
    form_ = std::make_unique<TForm1>(state_, kStandardUpgradeList);
    TGo& go = form_->Go();
    driver_ = std::make_unique<WindowDriver>();
    // The condition is true at once, so the choices are made at the driver's first opportunity. Go
    // is pressed in a later step, when both directories and the upgrade choice are set.
    driver_->Then([] { return true; }, [this, source, upgrade] {
      dynamic_cast<winforms::DirectoryEdit&>(Named(*form_, "InstFrom")).SetDirectory(source);
      dynamic_cast<winforms::DirectoryEdit&>(Named(*form_, "InstTo")).SetDirectory(tmp_.Sub("board"));
      if (upgrade) Click(Named(*form_, "Upgrade"));
    });
    driver_->Then([] { return true; }, [this] { Click(Named(*form_, "Button1")); });
    // Waiting for one exact phase matters: a run that ends in another phase never triggers finish,
    // which the tests notice through Finished().
    driver_->Then([&go, phase] { return go.IsShown() && go.phase() == phase; }, [&go, finish] { finish(go); });
    return form_->ShowModal();
  }
  // A missing file reads as empty text, so a search in it fails as an ordinary expectation.
  std::string Board(const std::string& name) const { return host::ReadFile(tmp_.Sub("board\\" + name)).value_or(""); }

  // Members are destroyed in reverse order: the driver and the form go before the state they work
  // on, and the directory goes last.
  winui_testing::ScratchDirectory tmp_;
  InstallState state_;
  std::unique_ptr<TForm1> form_;
  std::unique_ptr<WindowDriver> driver_;
};

// Both runs install into the same board directory, so the upgrade works on what the new
// installation wrote, including the settings typed there.
TEST_F(InstallationTest, NewInstallationThenUpgradeOfTheDemoDistribution) {
  const auto new_installation = Install(tmp_.Sub("1.50"), /*upgrade=*/false, Phase::kSettings, [](TGo& go) {
    Named(go, "SysOp").SetText("Иван Петров");
    Named(go, "BBSname").SetText("Night Owl");
    dynamic_cast<winforms::DropDownList&>(Named(go, "ComPort")).SelectText("COM4");
    winui_testing::PressKey(go, VK_RETURN);
  });
  EXPECT_EQ(new_installation, winforms::ModalResult::kOk);
  // The streamed part is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(driver_->boxes.empty()) << driver_->boxes.front().text;
  EXPECT_TRUE(driver_->Finished());
  const std::string control = Board("KELVANE.CTL");
  // The line break before the keyword and the space after the value pin down the whole entry:
  // "PORT 4 " would not match a port 40. The name is compared in code page 866, as the file stores
  // it.
  EXPECT_NE(control.find("\r\nSYSOP " + Utf8ToCp866("Иван Петров") + " "), std::string::npos) << control;
  EXPECT_NE(control.find("\r\nBBSNAME Night Owl "), std::string::npos);
  EXPECT_NE(control.find("\r\nPORT 4 "), std::string::npos);
  EXPECT_NE(Board("KELVANE.MSG").find("1.50beta"), std::string::npos);
  const std::vector<std::string> log = dynamic_cast<winforms::Memo&>(Named(form_->Go(), "Memo1")).Lines();
  EXPECT_EQ(log.back(), "Have a nice BBSing with Kelvane!");

  // An upgrade is awaited in kFinished, because it ends without asking for settings.
  const auto upgrade = Install(tmp_.Sub("1.61"), /*upgrade=*/true, Phase::kFinished,
                               [](TGo& go) { Click(Named(go, "Button1")); });
  EXPECT_EQ(upgrade, winforms::ModalResult::kOk);
  EXPECT_TRUE(driver_->boxes.empty()) << driver_->boxes.front().text;
  EXPECT_TRUE(driver_->Finished());
  EXPECT_NE(Board("KELVANE.MSG").find("1.61beta"), std::string::npos);
  const std::string upgraded = Board("KELVANE.CTL");
  EXPECT_NE(upgraded.find("\r\nSYSOP " + Utf8ToCp866("Иван Петров") + " "), std::string::npos) << upgraded;
  EXPECT_NE(upgraded.find("MSGBASE"), std::string::npos) << upgraded;
  EXPECT_FALSE(host::Exists(tmp_.Sub("board\\kelvane.upd")));
  const std::vector<std::string> upgrade_log = dynamic_cast<winforms::Memo&>(Named(form_->Go(), "Memo1")).Lines();
  EXPECT_EQ(upgrade_log.back(), "Updating CTL files ...");
}

TEST_F(InstallationTest, FailedRunIsReportedAbortedAndItsTempDirCleared) {
  // The file keeps a ZIP signature but no valid content after it. The signature is a separate
  // literal, because a hex escape directly followed by "da" would swallow those letters as digits.
  // The temporary stream closes at the end of the statement, before the run reads the file.
  std::ofstream(tmp_.Sub("1.61\\KMISC.ZIP"), std::ios::binary) << std::string("PK\x03\x04", 4) << "damaged";
  const auto result = Install(tmp_.Sub("1.61"), /*upgrade=*/false, Phase::kFailed,
                              [](TGo& go) { winui_testing::PressKey(go, VK_RETURN); });
  // The setup dialog still returns kOk after a failed run, so the failure has to be read from the
  // boxes.
  EXPECT_EQ(result, winforms::ModalResult::kOk);
  ASSERT_EQ(driver_->boxes.size(), 2u);
  EXPECT_EQ(driver_->boxes.back().text, "Installation aborted.");
  // Without this check an empty path could make the next expectation pass for no reason.
  EXPECT_FALSE(state_.TempDir.empty());
  EXPECT_FALSE(host::Exists(state_.TempDir));
  EXPECT_FALSE(host::Exists(tmp_.Sub("board\\KELVANE.CTL")));
}

// While the run changes the board (here: unpacked, the settings not yet written) Windows' question
// whether the session may end is answered "not now"; once it has finished, yes. (Wine has no
// ShutdownBlockReasonQuery to read the reason back.)
TEST_F(InstallationTest, TheSessionWaitsWhileTheRunChangesTheBoard) {
  // Both start as TRUE, so the FALSE expected below can only come from the answers fetched in the
  // step.
  LRESULT during = TRUE;
  LRESULT watcher = TRUE;
  const auto result = Install(tmp_.Sub("1.50"), /*upgrade=*/false, Phase::kSettings, [&](TGo& go) {
    // SendMessageW returns the window's answer directly, so both questions are settled before
    // Enter lets the run go on.
    during = SendMessageW(go.Handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
    watcher = SendMessageW(testing_support::SessionEndWatcher(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
    winui_testing::PressKey(go, VK_RETURN);
  });
  EXPECT_EQ(result, winforms::ModalResult::kOk);
  EXPECT_EQ(during, FALSE);
  EXPECT_EQ(watcher, FALSE);
  EXPECT_NE(SendMessageW(form_->Go().Handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), FALSE);
  EXPECT_EQ(testing_support::SessionEndWatcher(), nullptr);
}
