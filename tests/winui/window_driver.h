#pragma once
// Drives the Windows dialogs as a person would, through window messages: from a timer of the
// test's thread, which every modal loop of the program (the forms', the message boxes') runs.

#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/winforms/control.h"
#include "host/winforms/form.h"

namespace winui_testing {

/// A message box as the program showed it, and how it was answered.
struct ShownBox {
  std::string title;
  std::string text;
  int default_button = 0;  ///< IDOK, IDYES, IDNO ...
  std::vector<int> buttons;
};

/// Runs Steps, each once its condition holds, from a timer that fires in whatever loop waits;
/// answers message boxes as they come: with Enter (the default button) unless a Yes is queued.
class WindowDriver {
 public:
  WindowDriver();
  ~WindowDriver();
  WindowDriver(const WindowDriver&) = delete;
  WindowDriver& operator=(const WindowDriver&) = delete;

  /// Action runs once, the first time Ready holds after the steps before it have run.
  void Then(std::function<bool()> ready, std::function<void()> action);
  /// The next question is answered Yes (by clicking it); others take Enter, the default.
  void AnswerNextQuestionYes() { ++yes_answers_; }
  /// The next boxes are answered by clicking these buttons (IDRETRY, IDCANCEL ...), one a box.
  void AnswerNextBoxesWith(std::vector<int> buttons) { button_answers_ = std::move(buttons); }
  /// Called with each message box before it is answered.
  std::function<void(const ShownBox&)> on_box;

  std::vector<ShownBox> boxes;
  bool Finished() const { return next_step_ == steps_.size(); }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
  void Run();
  bool AnswerMessageBox();

  struct Step {
    std::function<bool()> ready;
    std::function<void()> action;
  };
  std::vector<Step> steps_;
  std::size_t next_step_ = 0;
  int yes_answers_ = 0;
  std::vector<int> button_answers_;
  bool running_ = false;
  bool gave_up_ = false;
  unsigned long long deadline_;
  UINT_PTR timer_ = 0;
};

/// The control's window place in its form's client area.
winforms::Bounds PlaceInForm(const winforms::Control& control, const winforms::Form& form);

/// The control named Name of Form; the test fails when there is none.
winforms::Control& Named(const winforms::Form& form, const std::string& name);

/// The names of the controls that Tab visits from the first one, once round.
std::vector<std::string> TabOrder(const winforms::Form& form);

/// Presses a button as a click does (disabled buttons stay unpressed).
void Click(const winforms::Control& button);
/// Enter or Esc, as the dialog manager gets it in the focused control of Form.
void PressKey(const winforms::Form& form, WPARAM key);
/// Types Text into the focused Edit, character by character.
void Type(const winforms::Control& edit, const std::wstring& text);

/// The names of the given controls of Form that lie, at least in part, in its client area.
std::vector<std::string> ShownControls(const winforms::Form& form, const std::vector<std::string>& names);

/// With SETUP_SCREENSHOT_DIR set, asks for a picture of the form as the display shows it (frame
/// and caption included): writes <dir>/<name>.request with the form's place on the screen and
/// waits, letting the form paint, until the file is gone (scripts/windows/dialog-screenshots.sh
/// takes the picture and removes it).
void SaveScreenshotIfAsked(const winforms::Form& form, const std::string& name);

/// A directory of the test's own, removed with what it holds.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  std::string Sub(const std::string& name) const { return (path_ / name).string(); }
  std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace winui_testing
