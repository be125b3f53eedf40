#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "board/backup_writer.h"
#include "board/destination_lock.h"
#include "demo/demo_distribution.h"
#include "host/file_system.h"
#include "host/host_path.h"
#include "run/go_sequence.h"
#include "setup_dialog/win32/setup_form.h"
#include "host/winforms/application.h"
#include "host/winforms/button.h"
#include "host/winforms/combo_box.h"
#include "host/winforms/container.h"
#include "host/winforms/directory_edit.h"
#include "host/winforms/label.h"
#include "host/windows/win32.h"
#include "testing/message_file.h"
#include "winui/designed_places.h"
#include "winui/window_driver.h"

using winforms::Bounds;
using winui_testing::Click;
using winui_testing::Named;
using winui_testing::PlaceInForm;
using winui_testing::WindowDriver;

namespace {

void WriteText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

class SetupFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winforms::StartApplication();
    host::ChangeDirectory(tmp_.Path());
    form_ = std::make_unique<TForm1>(state_, kStandardUpgradeList);
  }
  void TearDown() override {
    form_.reset();
    host::SetFreeSpaceProvider({});
  }

  template <typename Control>
  Control& Get(const std::string& name) {
    auto* control = dynamic_cast<Control*>(&Named(*form_, name));
    if (!control) ADD_FAILURE() << name << " is of another kind";
    return *control;
  }
  winforms::DropDownList& List(const std::string& name) { return Get<winforms::DropDownList>(name); }
  winforms::DirectoryEdit& Directory(const std::string& name) { return Get<winforms::DirectoryEdit>(name); }

  /// Shows the setup dialog with Driver's steps; once they have run, Quit ends it.
  winforms::ModalResult RunShown(WindowDriver& driver) {
    driver.Then([] { return true; }, [this] { Click(Named(*form_, "Button2")); });
    return form_->ShowModal();
  }
  /// Shows the dialog, sets the directories, presses Go and quits once Go has returned.
  void PressGo(WindowDriver& driver, const std::string& from, const std::string& to) {
    driver.Then([] { return true; },
                [this, from, to] {
                  Directory("InstFrom").SetDirectory(from);
                  Directory("InstTo").SetDirectory(to);
                  Click(Named(*form_, "Button1"));
                });
    RunShown(driver);
  }
  void WriteDistribution(const std::string& directory) {
    std::filesystem::create_directories(directory);
    std::string error;
    ASSERT_TRUE(WriteDemoDistribution(directory, "1.61", error)) << error;
  }

  winui_testing::ScratchDirectory tmp_;
  InstallState state_;
  std::unique_ptr<TForm1> form_;
};

TEST_F(SetupFormTest, ControlsSitWhereDesigned) {
  for (const winui_testing::DesignedPlace& designed : winui_testing::kSetupDialogPlaces) {
    SCOPED_TRACE(designed.name);
    winforms::Control& control = Named(*form_, designed.name);
    const Bounds parent = *designed.parent ? PlaceInForm(Named(*form_, designed.parent), *form_) : Bounds{};
    const Bounds in_form = PlaceInForm(control, *form_);
    EXPECT_EQ(in_form.left, parent.left + designed.place.left);
    EXPECT_EQ(in_form.top, parent.top + designed.place.top);
    if (designed.place.width > 0) {
      EXPECT_EQ(in_form.width, designed.place.width);
      EXPECT_EQ(in_form.height, designed.place.height);
    } else {
      EXPECT_GT(in_form.width, 0);
      EXPECT_GT(in_form.height, 0);
    }
    if (!dynamic_cast<winforms::DropDownList*>(&control) && !dynamic_cast<winforms::DirectoryEdit*>(&control)) {
      EXPECT_EQ(control.Text(), designed.caption);
    }
    if (auto* box = dynamic_cast<winforms::GroupBox*>(&control)) {
      LOGFONTW font;
      GetObjectW(box->CaptionFont(), sizeof font, &font);
      EXPECT_GE(font.lfWeight, FW_BOLD);
    }
    if (dynamic_cast<winforms::DropDownList*>(&control)) {
      EXPECT_EQ(GetWindowLongW(control.Handle(), GWL_STYLE) & 0x3, CBS_DROPDOWNLIST);
    }
  }
}

TEST_F(SetupFormTest, FrameFontsAndLists) {
  EXPECT_EQ(form_->Text(), "Kelvane installation");
  EXPECT_EQ(form_->ClientArea(), (Bounds{0, 0, 353, 263}));
  const LONG style = GetWindowLongW(form_->Handle(), GWL_STYLE);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_SYSMENU);
  EXPECT_FALSE(style & WS_THICKFRAME);
  LOGFONTW welcome;
  GetObjectW(Named(*form_, "Label6").Font(), sizeof welcome, &welcome);
  EXPECT_EQ(std::wstring(welcome.lfFaceName), L"Times New Roman");
  EXPECT_EQ(welcome.lfHeight, -15);
  EXPECT_EQ(Get<winforms::Label>("Label6").TextColour(), std::optional<unsigned long>(RGB(0, 0, 255)));
  EXPECT_TRUE(GetWindowLongW(Named(*form_, "Label6").Handle(), GWL_STYLE) & SS_CENTER);
  LOGFONTW label;
  GetObjectW(Named(*form_, "Label1").Font(), sizeof label, &label);
  EXPECT_EQ(label.lfCharSet, RUSSIAN_CHARSET);
  EXPECT_LT(label.lfWeight, FW_BOLD);
  const LRESULT default_id = SendMessageW(form_->Handle(), DM_GETDEFID, 0, 0);
  EXPECT_EQ(HIWORD(default_id), DC_HASDEFID);
  EXPECT_EQ(LOWORD(default_id), Named(*form_, "Button1").Id());
  EXPECT_EQ(List("langDoc").Count(), 2);
  EXPECT_EQ(List("langProg").Item(2), "German");
  EXPECT_EQ(List("langUser").Count(), 7);
  EXPECT_EQ(List("langUser").Item(3), "English + Russian + German");
  EXPECT_EQ(List("langUser").Item(6), "Russian + German");
}

// Tab reaches the group of radio buttons at its checked button, as the dialog manager of the
// common controls does; the arrow keys move within the group, in the designed order.
TEST_F(SetupFormTest, TabOrderFollowsTheGroups) {
  auto order = [](const char* radio) {
    return std::vector<std::string>{radio, "langDoc", "langProg", "langUser", "InstFrom", "InstTo", "Button1", "Button2"};
  };
  EXPECT_EQ(winui_testing::TabOrder(*form_), order("InstallNew"));
  Get<winforms::RadioButton>("InstallNew").SetChecked(false);
  Get<winforms::RadioButton>("Upgrade").SetChecked(true);
  EXPECT_EQ(winui_testing::TabOrder(*form_), order("Upgrade"));
  HWND install_new = Named(*form_, "InstallNew").Handle();
  EXPECT_EQ(GetNextDlgGroupItem(form_->Handle(), install_new, FALSE), Named(*form_, "Upgrade").Handle());
  EXPECT_TRUE(GetWindowLongW(install_new, GWL_STYLE) & WS_GROUP);
}

TEST_F(SetupFormTest, DefaultsAfterShow) {
  List("langUser").Select(0);
  WindowDriver driver;
  std::vector<std::string> selected;
  bool focus_on_go = false;
  bool go_hidden = false;
  driver.Then([] { return true; }, [&] {
    winui_testing::SaveScreenshotIfAsked(*form_, "windows-setup-dialog");
    for (const char* name : {"langDoc", "langProg", "langUser"}) selected.push_back(List(name).SelectedText());
    focus_on_go = Named(*form_, "Button1").HasFocus();
    go_hidden = !form_->Go().IsShown();
  });
  EXPECT_EQ(RunShown(driver), winforms::ModalResult::kCancel);
  EXPECT_EQ(selected, (std::vector<std::string>{"English", "English", "English + Russian + German"}));
  EXPECT_TRUE(focus_on_go);
  EXPECT_TRUE(go_hidden);
  EXPECT_EQ(Directory("InstFrom").Directory(), tmp_.Path());
  EXPECT_EQ(Directory("InstTo").Directory(), host::DefaultDestination());
  EXPECT_EQ(host::DefaultDestination(), "C:\\KELVANE");
  EXPECT_TRUE(Get<winforms::RadioButton>("InstallNew").Checked());
}

TEST_F(SetupFormTest, UpgradeGreysTheUserLanguagesAndInstallNewEnablesThem) {
  WindowDriver driver;
  std::vector<bool> enabled;
  auto note = [&] {
    enabled.push_back(Named(*form_, "Label3").Enabled());
    enabled.push_back(List("langUser").Enabled());
  };
  driver.Then([] { return true; }, [&] {
    // A destination without a record, so that choosing Upgrade preselects nothing.
    Directory("InstTo").SetDirectory(tmp_.Sub("new"));
    List("langUser").Select(5);
    Click(Named(*form_, "Upgrade"));
  });
  driver.Then([&] { return Get<winforms::RadioButton>("Upgrade").Checked(); }, [&] {
    note();
    Click(Named(*form_, "InstallNew"));
  });
  driver.Then([&] { return Get<winforms::RadioButton>("InstallNew").Checked(); }, note);
  RunShown(driver);
  EXPECT_EQ(enabled, (std::vector<bool>{false, false, true, true}));
  EXPECT_EQ(List("langUser").SelectedIndex(), 5);
}

// Upgrade chosen first, then the folder typed or set (as the folder browser sets it): the lists
// follow each destination that holds a record, and stay otherwise.
TEST_F(SetupFormTest, PreselectionFollowsTheDestinationWhileUpgradeIsChosen) {
  WriteText(tmp_.Sub("board\\setup.sel"), "doc=russian\nmsg=german\nusers=russian,german\n");
  WriteText(tmp_.Sub("other\\setup.sel"), "doc=english\nmsg=russian\nusers=english\n");
  for (bool typed : {true, false}) {
    SCOPED_TRACE(typed ? "typed" : "set");
    form_ = std::make_unique<TForm1>(state_, kStandardUpgradeList);
    WindowDriver driver;
    std::vector<std::vector<std::string>> seen;
    auto selected = [&] {
      seen.push_back({List("langDoc").SelectedText(), List("langProg").SelectedText(), List("langUser").SelectedText()});
    };
    auto& inst_to = Directory("InstTo");
    auto choose = [&, typed](const std::string& folder) {
      if (!typed) {
        inst_to.SetDirectory(folder);
        return;
      }
      inst_to.SetDirectory("");
      inst_to.TextBox().Focus();
      winui_testing::Type(inst_to.TextBox(), host::win32::Wide(folder));
    };
    driver.Then([] { return true; }, [&] { Click(Named(*form_, "Upgrade")); });
    driver.Then([&] { return Get<winforms::RadioButton>("Upgrade").Checked(); }, [&] { choose(tmp_.Sub("board")); });
    for (const char* folder : {"other", "nothing here"})
      driver.Then([] { return true; }, [&, folder] {
        selected();
        choose(tmp_.Sub(folder));
      });
    driver.Then([] { return true; }, [&] {
      selected();
      // A new installation chooses its own languages, whatever the folder holds.
      Click(Named(*form_, "InstallNew"));
    });
    driver.Then([&] { return Get<winforms::RadioButton>("InstallNew").Checked(); }, [&] {
      List("langProg").Select(0);
      choose(tmp_.Sub("board"));
    });
    driver.Then([] { return true; }, [&] { seen.push_back({List("langProg").SelectedText()}); });
    RunShown(driver);
    EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{"Russian", "German", "Russian + German"},
                                                           {"English", "Russian", "English"},
                                                           {"English", "Russian", "English"},
                                                           {"English"}}));
  }
}

TEST_F(SetupFormTest, EmptyDestinationDoesNothingVisible) {
  WindowDriver driver;
  PressGo(driver, tmp_.Path(), "");
  EXPECT_TRUE(driver.boxes.empty());
  EXPECT_TRUE(driver.Finished());
  EXPECT_FALSE(form_->Go().IsShown());
}

struct Refusal {
  const char* what;
  bool upgrade;
  bool distribution;
  const char* destination;  ///< under the test's directory
  std::function<void(const std::string& destination)> arrange;
  std::function<std::string(const std::string& source, const std::string& destination)> first_lines;
};

// Each check of Go refuses with its message in a box with OK, and the dialog stays open with
// nothing run.
TEST_F(SetupFormTest, EachRefusalShowsItsMessageAndTheDialogStays) {
  DestinationLock other_run;
  const Refusal refusals[] = {
      {"archives missing", false, false, "dest", {},
       [](const std::string& source, const std::string&) {
         return "Can't locate installation files.\nMissing from " + source + ": KBASE.ZIP, KCTL.ZIP, KDOC.ZIP, KMISC.ZIP";
       }},
      {"destination cannot be made", false, true, "missing\\dest", {},
       [](const std::string&, const std::string&) { return std::string("Destination path is invalid."); }},
      {"too little space", false, true, "dest",
       [](const std::string&) {
         host::SetFreeSpaceProvider([](std::string_view) { return std::uint64_t{3199551}; });
       },
       [](const std::string&, const std::string&) {
         return std::string("There is not enought disk space for\ninstallation on this drive.\n\nAt least 3199552 bytes is need.");
       }},
      {"another run holds it", false, true, "dest",
       [&other_run](const std::string& destination) {
         std::filesystem::create_directories(destination);
         ASSERT_EQ(other_run.Acquire(destination), DestinationLock::Result::kHeld);
       },
       [](const std::string&, const std::string& destination) { return DestinationBusyText(destination); }},
      {"upgrade without a board", true, true, "empty",
       [](const std::string& destination) { std::filesystem::create_directories(destination); },
       [](const std::string&, const std::string&) { return std::string("Destination path is invalid."); }},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    host::SetFreeSpaceProvider({});
    other_run.Release();
    winui_testing::ScratchDirectory case_dir;
    const std::string source = case_dir.Sub("dist");
    const std::string destination = case_dir.Sub(refusal.destination);
    std::filesystem::create_directories(source);
    if (refusal.distribution) WriteDistribution(source);
    if (refusal.arrange) refusal.arrange(destination);
    form_ = std::make_unique<TForm1>(state_, kStandardUpgradeList);
    WindowDriver driver;
    if (refusal.upgrade) driver.Then([] { return true; }, [this] { Click(Named(*form_, "Upgrade")); });
    PressGo(driver, source, destination);
    ASSERT_EQ(driver.boxes.size(), 1u);
    const std::string expected = refusal.first_lines(source, destination);
    EXPECT_EQ(driver.boxes[0].text.substr(0, expected.size()), expected) << driver.boxes[0].text;
    EXPECT_EQ(driver.boxes[0].buttons, std::vector<int>{IDOK});
    EXPECT_EQ(driver.boxes[0].title, "Kelvane installation program");
    EXPECT_TRUE(driver.Finished());
    EXPECT_FALSE(form_->Go().IsShown());
    EXPECT_FALSE(std::filesystem::exists(destination + "\\KELVANE.CTL"));
  }
}

// A new installation over a board asks first; Enter takes the default, No, and nothing is touched.
TEST_F(SetupFormTest, NewInstallationOverABoardAsksWithNoAsTheDefault) {
  WriteDistribution(tmp_.Sub("dist"));
  WriteText(tmp_.Sub("board\\kelvane.msg"), testing_support::MessageFile("1.50beta2", "old"));
  WindowDriver driver;
  PressGo(driver, tmp_.Sub("dist"), tmp_.Sub("board"));
  ASSERT_EQ(driver.boxes.size(), 1u);
  EXPECT_NE(driver.boxes[0].text.find(" holds an installation of Kelvane"), std::string::npos) << driver.boxes[0].text;
  EXPECT_TRUE(driver.boxes[0].text.ends_with("Replace this installation?"));
  EXPECT_EQ(driver.boxes[0].buttons, (std::vector<int>{IDYES, IDNO}));
  EXPECT_EQ(driver.boxes[0].default_button, IDNO);
  EXPECT_FALSE(form_->Go().IsShown());
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(tmp_.Sub("board")))
    entries.push_back(entry.path().filename().string());
  EXPECT_EQ(entries, std::vector<std::string>{"kelvane.msg"});
}

// A file the run would replace that another program holds: Go lists it with Retry (the default)
// and Cancel; Retry looks again, Cancel leaves the dialog with nothing touched.
TEST_F(SetupFormTest, HeldFilesAreListedWithRetryAndCancel) {
  WriteDistribution(tmp_.Sub("dist"));
  WriteText(tmp_.Sub("board\\kelvane.msg"), testing_support::MessageFile("1.50", "old"));
  WriteText(tmp_.Sub("board\\KELVANE.EXE"), "the running board");
  // Held by the test itself, as a running board holds its program: read sharing only. (With the
  // holder program of the other tests this test program did not end under wine.)
  const HANDLE holder = CreateFileW(host::win32::Wide(tmp_.Sub("board\\KELVANE.EXE")).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  WindowDriver driver;
  driver.AnswerNextBoxesWith({IDYES, IDRETRY, IDCANCEL});
  PressGo(driver, tmp_.Sub("dist"), tmp_.Sub("board"));
  ASSERT_EQ(driver.boxes.size(), 3u);
  for (std::size_t i = 1; i < 3; ++i) {
    const std::string& text = driver.boxes[i].text;
    EXPECT_TRUE(text.starts_with("The board's files are in use: close these programs and run again.\n" +
                                 tmp_.Sub("board\\KELVANE.EXE")))
        << text;
    EXPECT_EQ(driver.boxes[i].buttons, (std::vector<int>{IDRETRY, IDCANCEL}));
    EXPECT_EQ(driver.boxes[i].default_button, IDRETRY);
  }
  EXPECT_TRUE(driver.Finished());
  EXPECT_FALSE(form_->Go().IsShown());
  CloseHandle(holder);
  EXPECT_EQ(std::filesystem::file_size(tmp_.Sub("board\\KELVANE.EXE")), std::string("the running board").size());
  DestinationLock after;
  EXPECT_EQ(after.Acquire(tmp_.Sub("board")), DestinationLock::Result::kHeld);
}

// A board a killed upgrade left half-changed is refused at Go and its restore offered; while
// another program holds the file it restores, the restore lists it with Retry and Cancel, and
// Retry, once the file is free, restores the board.
TEST_F(SetupFormTest, TheOfferedRestoreAsksWithRetryWhileTheBoardsFilesAreHeld) {
  WriteDistribution(tmp_.Sub("dist"));
  const std::string board = tmp_.Sub("board");
  const std::string control = board + "\\KELVANE.CTL";
  WriteText(board + "\\kelvane.msg", testing_support::MessageFile("1.50beta2", "old"));
  WriteText(control, "old control\r\n");
  {
    BackupWriter killed;
    ASSERT_TRUE(killed.Start(board, BackupKind::kUpgrade, "1.50", tmp_.Sub("dist"), "2027-01-02 10:00:00"));
    ASSERT_TRUE(killed.KeepBeforeChange(control));
    WriteText(control + ".new", "new control\r\n");
    std::filesystem::rename(control + ".new", control);
  }
  HANDLE holder = CreateFileW(host::win32::Wide(control).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  WindowDriver driver;
  bool restored = false;
  driver.on_box = [&](const winui_testing::ShownBox& box) {
    if (box.text == "Restore the installation now?") driver.AnswerNextQuestionYes();
    if (box.buttons == std::vector<int>{IDRETRY, IDCANCEL} && holder != INVALID_HANDLE_VALUE) {
      CloseHandle(holder);
      holder = INVALID_HANDLE_VALUE;
    }
    restored |= box.text.starts_with("Rollback completed");
  };
  driver.Then([] { return true; }, [&] {
    Click(Named(*form_, "Upgrade"));
    Directory("InstFrom").SetDirectory(tmp_.Sub("dist"));
    Directory("InstTo").SetDirectory(board);
    Click(Named(*form_, "Button1"));
  });
  // Quit once the restore has ended: the boxes of Go and of the restore come first.
  driver.Then([&] { return restored; }, [this] { Click(Named(*form_, "Button2")); });
  form_->ShowModal();
  if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
  std::vector<std::string> retries;
  for (const auto& box : driver.boxes)
    if (box.buttons == std::vector<int>{IDRETRY, IDCANCEL}) {
      retries.push_back(box.text);
      EXPECT_EQ(box.default_button, IDRETRY);
    }
  ASSERT_EQ(retries.size(), 1u);
  EXPECT_TRUE(retries[0].starts_with("The board's files are in use: close these programs and run again.\n" + control))
      << retries[0];
  ASSERT_FALSE(driver.boxes.empty());
  EXPECT_TRUE(driver.boxes.back().text.starts_with("Rollback completed")) << driver.boxes.back().text;
  EXPECT_EQ(host::ReadFile(control).value_or(""), "old control\r\n");
  EXPECT_FALSE(form_->Go().IsShown());
}

// Quit, its accelerator letter (Alt+Q) and Esc close the dialog.
TEST_F(SetupFormTest, QuitItsLetterAndEscCloseTheDialog) {
  for (const char* way : {"Quit", "Alt+Q", "Esc"}) {
    SCOPED_TRACE(way);
    form_ = std::make_unique<TForm1>(state_, kStandardUpgradeList);
    WindowDriver driver;
    driver.Then([] { return true; }, [&, way] {
      if (std::string(way) == "Esc")
        winui_testing::PressKey(*form_, VK_ESCAPE);
      else if (std::string(way) == "Alt+Q")
        PostMessageW(GetFocus(), WM_SYSCHAR, L'q', 1 << 29);
      else
        Click(Named(*form_, "Button2"));
    });
    EXPECT_EQ(form_->ShowModal(), winforms::ModalResult::kCancel);
    EXPECT_FALSE(form_->IsShown());
  }
}
