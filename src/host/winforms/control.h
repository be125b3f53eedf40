#pragma once
// A control of a form: one window of the system, placed in its parent's client area under the
// name its dialog gives it. Its place is given in pixels at 96 DPI and the window has it scaled by
// the DPI of its form's display. The window goes with the object.

#include <string>
#include <string_view>

struct HWND__;
struct HDC__;
struct HBRUSH__;
struct HFONT__;

namespace winforms {

using WindowHandle = HWND__*;
using ContextHandle = HDC__*;
using BrushHandle = HBRUSH__*;
using FontHandle = HFONT__*;

/// Left and top in the parent's client area, width and height of the whole window, in pixels.
struct Bounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

class Form;

class Control {
 public:
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control();

  WindowHandle Handle() const { return handle_; }
  const std::string& Name() const { return name_; }
  int Id() const { return id_; }

  /// The place as the window system reports it, in the display's pixels.
  Bounds Place() const;
  /// The place the dialog gives the control, in pixels at 96 DPI.
  const Bounds& DesignPlace() const { return design_place_; }
  /// These take pixels at 96 DPI: the window gets them scaled by its form's DPI.
  void SetPlace(const Bounds& bounds);
  void MoveTo(int left, int top);
  void SetWidth(int width);
  /// Puts the window at Bounds in the display's pixels, the design place unchanged: for what a
  /// control sizes by its own measure, and for the parts of a composed control.
  void PlaceWindow(const Bounds& bounds);

  /// The DPI of the form's display, and Value pixels at 96 DPI scaled to it.
  int Dpi() const;
  int Scaled(int value) const;
  /// Places the window at its design place scaled to the form's DPI and gives it its font for
  /// that DPI; a control that measures or fits its caption does so again.
  virtual void FollowDpi();
  /// After every control of the form has followed a new DPI: a composed control places its parts
  /// by its own new size.
  virtual void ArrangeParts() {}

  std::string Text() const;
  void SetText(std::string_view text);
  bool Enabled() const;
  void SetEnabled(bool enabled);
  /// Sets the window's font as it is; Font is the font the window has.
  void SetFont(FontHandle font);
  FontHandle Font() const { return font_; }
  /// Sets the font the dialog gives (one of FontOf's at 96 DPI); the window has it at its DPI.
  void SetDesignFont(FontHandle font);
  FontHandle UnscaledFont() const { return design_font_; }
  void Focus();
  bool HasFocus() const;

  /// A notification code (BN_CLICKED, EN_CHANGE, CBN_SELCHANGE) the window sent to its parent.
  virtual void Notified(int /*code*/) {}
  /// The brush for the window's background when it asks its parent (WM_CTLCOLOR...), having set
  /// Context's colours; null for the system's default.
  virtual BrushHandle Colours(ContextHandle /*context*/) { return nullptr; }

  /// The control of a window made by this library; null for any other window.
  static Control* FromHandle(WindowHandle window);

 protected:
  struct Creation {
    const wchar_t* window_class;
    std::string_view text;
    unsigned long style;
    unsigned long ex_style;
    Bounds bounds;
  };
  /// A child window of Parent, in Parent's form, with Parent's font.
  Control(Control& parent, std::string name, const Creation& creation);
  /// A top-level window, which the derived class makes and attaches.
  explicit Control(std::string name);
  void Attach(WindowHandle window, Form* form);

  Form* OwningForm() const { return form_; }

 private:
  WindowHandle handle_ = nullptr;
  std::string name_;
  Form* form_ = nullptr;
  int id_ = 0;
  Bounds design_place_;
  FontHandle font_ = nullptr;
  FontHandle design_font_ = nullptr;
};

}  // namespace winforms
