// Both dialogs on a display of another DPI than the 96 they are laid out for: every place and font
// is the layout's scaled by the display's DPI, every caption whole, and a change of the DPI while
// a dialog is open (the window moved to another display) places everything again. The whole test
// runs once on the session's display (96 DPI) and once on one of 144 DPI
// (tests/winui/scaled_display_test.sh), which sets SETUP_TEST_DPI.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/winforms/application.h"
#include "host/winforms/button.h"
#include "host/winforms/combo_box.h"
#include "host/winforms/container.h"
#include "host/winforms/directory_edit.h"
#include "host/winforms/dpi_scaling.h"
#include "host/winforms/label.h"
#include "host/windows/win32.h"
#include "setup_dialog/win32/setup_form.h"
#include "winui/designed_places.h"
#include "winui/window_driver.h"

using winforms::Bounds;
using winforms::ScaledToDpi;
using winui_testing::DesignedPlace;
using winui_testing::Named;
using winui_testing::PlaceInForm;

namespace {

// The DPI the display has for this run.
int DisplayDpi() {
  const char* dpi = std::getenv("SETUP_TEST_DPI");
  return dpi && *dpi ? std::atoi(dpi) : winforms::kDesignDpi;
}

// Each label and the list or edit box beside it, which the label's caption ends before.
const std::vector<std::pair<const char*, const char*>> kSetupLabelsBeside = {
    {"Label1", "langDoc"}, {"Label2", "langProg"}, {"Label3", "langUser"}, {"Label4", "InstFrom"}, {"Label5", "InstTo"}};
const std::vector<std::pair<const char*, const char*>> kProgressLabelsBeside = {
    {"Label3", "SysOp"}, {"Label4", "BBSname"},    {"Label5", "Location"},    {"Label6", "ComPort"},
    {"Label7", "Baud"},  {"Label8", "InitString"}, {"Label9", "AnswerString"}};

int FontHeight(winforms::FontHandle font) {
  LOGFONTW description;
  GetObjectW(font, sizeof description, &description);
  return -description.lfHeight;
}

// The size Text takes in Font as the control draws it ("&" marks a letter and takes no room
// unless the control shows it as it is).
SIZE TextExtent(HWND window, winforms::FontHandle font, const std::wstring& text, bool prefix) {
  HDC context = GetDC(window);
  HGDIOBJ old_font = SelectObject(context, font);
  RECT rect = {0, 0, 0, 0};
  DrawTextW(context, text.c_str(), -1, &rect, DT_CALCRECT | (prefix ? 0 : DT_NOPREFIX));
  SelectObject(context, old_font);
  ReleaseDC(window, context);
  return {rect.right, rect.bottom};
}

// Every control of Table sits at its designed place scaled to Dpi; each caption is the designed
// one, and each fits its control whole.
void ExpectScaledPlacesAndWholeCaptions(const winforms::Form& form, const std::vector<DesignedPlace>& table, int dpi) {
  auto scaled = [dpi](int value) { return ScaledToDpi(value, dpi); };
  for (const DesignedPlace& designed : table) {
    SCOPED_TRACE(designed.name);
    winforms::Control& control = Named(form, designed.name);
    const Bounds parent = *designed.parent ? PlaceInForm(Named(form, designed.parent), form) : Bounds{};
    const Bounds place = PlaceInForm(control, form);
    EXPECT_EQ(place.left, parent.left + scaled(designed.place.left));
    EXPECT_EQ(place.top, parent.top + scaled(designed.place.top));
    if (designed.place.width > 0) {
      EXPECT_EQ(place.width, scaled(designed.place.width));
      EXPECT_EQ(place.height, scaled(designed.place.height));
    }
    const std::wstring caption = host::win32::Wide(control.Text());
    if (!dynamic_cast<winforms::DropDownList*>(&control) && !dynamic_cast<winforms::DirectoryEdit*>(&control)) {
      EXPECT_EQ(control.Text(), designed.caption);
    }
    if (auto* list = dynamic_cast<winforms::DropDownList*>(&control)) {
      COMBOBOXINFO info = {sizeof info};
      ASSERT_TRUE(GetComboBoxInfo(control.Handle(), &info));
      for (int index = 0; index < list->Count(); ++index) {
        const SIZE item = TextExtent(control.Handle(), control.Font(), host::win32::Wide(list->Item(index)), false);
        EXPECT_LE(item.cx, info.rcItem.right - info.rcItem.left) << list->Item(index);
      }
    } else if (auto* box = dynamic_cast<winforms::GroupBox*>(&control)) {
      EXPECT_EQ(FontHeight(box->CaptionFont()), scaled(11));
      const SIZE text = TextExtent(control.Handle(), box->CaptionFont(), caption, false);
      EXPECT_LE(scaled(8) + text.cx, place.width);
    } else if (dynamic_cast<winforms::Label*>(&control)) {
      const SIZE text = TextExtent(control.Handle(), control.Font(), caption, false);
      EXPECT_LE(text.cx, place.width);
      EXPECT_LE(text.cy, place.height);
    } else if (dynamic_cast<winforms::RadioButton*>(&control)) {
      // The round button and the gap after it take 16 pixels at 96 DPI.
      const SIZE text = TextExtent(control.Handle(), control.Font(), caption, true);
      EXPECT_LE(scaled(16) + text.cx, place.width);
      EXPECT_LE(text.cy, place.height);
    } else if (dynamic_cast<winforms::Button*>(&control)) {
      const SIZE text = TextExtent(control.Handle(), control.Font(), caption, true);
      EXPECT_LE(text.cx + scaled(6), place.width);
      EXPECT_LE(text.cy + scaled(6), place.height);
    }
  }
}

void ExpectLabelsEndBeforeTheControlsBeside(const winforms::Form& form,
                                            const std::vector<std::pair<const char*, const char*>>& pairs) {
  for (const auto& [label, beside] : pairs) {
    SCOPED_TRACE(label);
    const Bounds caption = PlaceInForm(Named(form, label), form);
    EXPECT_LT(caption.left + caption.width, PlaceInForm(Named(form, beside), form).left);
  }
}

// The "..." button of each directory's box is square and ends at the box's right edge, the edit
// box filling the rest.
void ExpectBrowseButtonsInTheirBoxes(const winforms::Form& form) {
  for (const std::string name : {"InstFrom", "InstTo"}) {
    SCOPED_TRACE(name);
    const Bounds box = PlaceInForm(Named(form, name), form);
    EXPECT_EQ(PlaceInForm(Named(form, name + ".Browse"), form),
              (Bounds{box.left + box.width - box.height, box.top, box.height, box.height}));
    EXPECT_EQ(PlaceInForm(Named(form, name + ".Edit"), form), (Bounds{box.left, box.top, box.width - box.height, box.height}));
  }
}

// The two dialogs as the program makes them; nothing is shown or run.
class ScaledDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winforms::StartApplication();
    form_ = std::make_unique<TForm1>(state_, kStandardUpgradeList);
  }

  InstallState state_;
  std::unique_ptr<TForm1> form_;
};

}  // namespace

TEST_F(ScaledDisplayTest, SetupDialogIsScaledByTheDisplaysDpi) {
  const int dpi = DisplayDpi();
  ASSERT_EQ(form_->DisplayDpi(), dpi);
  EXPECT_EQ(form_->ClientArea(), (Bounds{0, 0, ScaledToDpi(353, dpi), ScaledToDpi(263, dpi)}));
  ExpectScaledPlacesAndWholeCaptions(*form_, winui_testing::kSetupDialogPlaces, dpi);
  ExpectLabelsEndBeforeTheControlsBeside(*form_, kSetupLabelsBeside);
  // The welcome's two lines take the label's height: where the scaled font's lines would be a
  // pixel higher than the scaled label, the font is a pixel smaller.
  EXPECT_LE(FontHeight(Named(*form_, "Label6").Font()), ScaledToDpi(15, dpi));
  EXPECT_GE(FontHeight(Named(*form_, "Label6").Font()), ScaledToDpi(15, dpi) - 1);
  EXPECT_EQ(FontHeight(Named(*form_, "Button1").Font()), ScaledToDpi(11, dpi));
  ExpectBrowseButtonsInTheirBoxes(*form_);
}

TEST_F(ScaledDisplayTest, ProgressDialogAndItsHeightsAreScaledByTheDisplaysDpi) {
  const int dpi = DisplayDpi();
  TGo& go = form_->Go();
  ASSERT_EQ(go.DisplayDpi(), dpi);
  EXPECT_EQ(go.ClientArea(), (Bounds{0, 0, ScaledToDpi(377, dpi), ScaledToDpi(149, dpi)}));
  ExpectScaledPlacesAndWholeCaptions(go, winui_testing::kProgressDialogPlaces, dpi);
  ExpectLabelsEndBeforeTheControlsBeside(go, kProgressLabelsBeside);
  // The run's heights and the button's place below the log, as the run sets them.
  go.SetOuterHeight(176, /*recentre=*/false);
  EXPECT_EQ(go.ClientArea().height, ScaledToDpi(146, dpi));
  const Bounds running = go.Frame();
  go.SetOuterHeight(358, /*recentre=*/true);
  EXPECT_EQ(go.ClientArea().height, ScaledToDpi(328, dpi));
  EXPECT_EQ(go.Frame().top, running.top - (ScaledToDpi(328, dpi) - ScaledToDpi(146, dpi)) / 2);
  go.PlaceButtonBelowLog(152);
  EXPECT_EQ(PlaceInForm(Named(go, "Button1"), go),
            (Bounds{ScaledToDpi(164, dpi), ScaledToDpi(152, dpi), ScaledToDpi(75, dpi), ScaledToDpi(25, dpi)}));
}

// The window moved to a display of another DPI: it asks for the frame of its scaled client area,
// takes the place the system suggests, and every control is placed and set for the new DPI; back
// on the first display, all is as it was.
TEST_F(ScaledDisplayTest, ADpiChangePlacesEverythingAgain) {
  const int first = DisplayDpi();
  const int other = first == 144 ? 96 : 144;
  TGo& go = form_->Go();
  // The button has left its designed place, and the settings' boxes are folded away, as after an
  // upgrade: the new DPI keeps them so.
  go.SetOuterHeight(210, /*recentre=*/false);
  go.PlaceButtonBelowLog(152);
  std::vector<DesignedPlace> progress_places;
  for (DesignedPlace designed : winui_testing::kProgressDialogPlaces) {
    if (std::string(designed.name).starts_with("GroupBox")) continue;
    if (std::string(designed.name) == "Button1") designed.place = {164, 152, 75, 25};
    progress_places.push_back(designed);
  }
  struct Dialog {
    winforms::Form& form;
    const std::vector<DesignedPlace>& places;
    SIZE client;  ///< at 96 DPI
  };
  for (const Dialog& dialog : {Dialog{*form_, winui_testing::kSetupDialogPlaces, {353, 263}},
                               Dialog{go, progress_places, {377, 180}}}) {
    SCOPED_TRACE(dialog.form.Name());
    const Bounds before = dialog.form.Frame();
    for (int dpi : {other, first}) {
      SCOPED_TRACE(dpi);
      const HWND window = dialog.form.Handle();
      SIZE asked = {0, 0};
      EXPECT_TRUE(SendMessageW(window, WM_GETDPISCALEDSIZE, dpi, reinterpret_cast<LPARAM>(&asked)));
      RECT frame = {0, 0, ScaledToDpi(dialog.client.cx, dpi), ScaledToDpi(dialog.client.cy, dpi)};
      AdjustWindowRectExForDpi(&frame, GetWindowLongW(window, GWL_STYLE), FALSE, GetWindowLongW(window, GWL_EXSTYLE), dpi);
      EXPECT_EQ(asked.cx, frame.right - frame.left);
      EXPECT_EQ(asked.cy, frame.bottom - frame.top);
      const Bounds suggested =
          dpi == first ? before : Bounds{before.left + 20, before.top + 10, asked.cx, asked.cy};
      RECT rect = {suggested.left, suggested.top, suggested.left + suggested.width, suggested.top + suggested.height};
      SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&rect));
      EXPECT_EQ(dialog.form.DisplayDpi(), dpi);
      EXPECT_EQ(dialog.form.Frame(), suggested);
      ExpectScaledPlacesAndWholeCaptions(dialog.form, dialog.places, dpi);
      if (&dialog.form == form_.get()) {
        ExpectLabelsEndBeforeTheControlsBeside(dialog.form, kSetupLabelsBeside);
        ExpectBrowseButtonsInTheirBoxes(dialog.form);
      } else {
        ExpectLabelsEndBeforeTheControlsBeside(dialog.form, kProgressLabelsBeside);
        EXPECT_EQ(Named(go, "GroupBox1").Place(), (Bounds{ScaledToDpi(8, dpi), ScaledToDpi(146, dpi), 0, ScaledToDpi(81, dpi)}));
        EXPECT_EQ(Named(go, "GroupBox2").Place(), (Bounds{ScaledToDpi(8, dpi), ScaledToDpi(229, dpi), 0, ScaledToDpi(61, dpi)}));
      }
    }
  }
}
