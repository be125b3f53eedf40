#pragma once
// A form: a top-level window that works as a dialog (Tab, Enter for the default button, Esc,
// accelerator letters), shown modally with an OK or a cancel result.

#include <string>
#include <string_view>
#include <vector>

#include "host/winforms/control.h"

namespace winforms {

enum class ModalResult { kNone, kOk, kCancel };

enum class Border {
  kSingle,  ///< a thin fixed border with a caption
  kDialog,  ///< the fixed dialog border with a caption
};

struct FormFrame {
  std::string_view caption;
  int client_width = 0;
  int client_height = 0;
  Border border = Border::kSingle;
  /// The minimise box. Windows draws the caption's boxes only with a system menu, which these
  /// forms have not: the style is kept, as the form asks for it, and shows nothing.
  bool minimise_box = false;
};

class Form : public Control {
 public:
  Form(std::string name, const FormFrame& frame, FontHandle font);
  ~Form() override;

  /// Shows the form, calls Shown, and runs its modal loop until Done (or the program is told to
  /// end: the cancel result); the form is hidden again when it returns.
  ModalResult ShowModal();
  /// Ends the modal loop with Result once the current message has been handled.
  void Done(ModalResult result) { result_ = result; }
  ModalResult Result() const { return result_; }
  bool IsShown() const;
  void Hide();

  /// The outer window in screen coordinates, and its client area's size, in the display's pixels.
  Bounds Frame() const;
  void SetFrame(const Bounds& frame);
  Bounds ClientArea() const;
  /// Gives the client area Height pixels at 96 DPI (scaled to the form's DPI), the frame's top
  /// left where it is.
  void SetClientHeight(int height);
  /// Puts the form in the middle of the screen's work area.
  void CentreOnScreen();

  /// The button that Enter presses unless another button has the focus.
  void SetDefaultButton(const Control& button);

  /// The control of this form named Name (the form itself included); null when there is none.
  Control* Find(std::string_view name) const;
  void Register(Control& control);
  void Unregister(Control& control);

  /// The DPI of the display the form is on; every control of the form is scaled by it.
  int DisplayDpi() const { return dpi_; }

  /// What the window procedure hands on; not for the form's users.
  void HandleActivation();
  /// The outer size at Dpi of the form's client area scaled to it.
  void DpiScaledSize(int dpi, int& width, int& height) const;
  /// The display's DPI has changed to Dpi: every control is placed and set for it, and the frame
  /// takes Suggested (the place the system gives it).
  void HandleDpiChange(int dpi, const Bounds& suggested);
  void HandleCancel() { CancelPressed(); }
  void HandleClose() { CloseRequested(); }

 protected:
  /// After the form has been shown (OnShow).
  virtual void Shown() {}
  /// Each time the form has become active, from its message loop (OnActivate).
  virtual void Activated() {}
  /// Esc, or the cancel command of the dialog manager.
  virtual void CancelPressed() {}
  /// A close request from the window system (Alt+F4, the task bar).
  virtual void CloseRequested() { Done(ModalResult::kCancel); }

 private:
  ModalResult result_ = ModalResult::kNone;
  std::vector<Control*> controls_;
  int dpi_;
  /// The client area's size in pixels at 96 DPI.
  int client_width_;
  int client_height_;
};

}  // namespace winforms
