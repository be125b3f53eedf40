/*
 * Puts text in a static control in two modes that fits_caption_ tells apart: a window sized by its
 * text, or a fixed window whose font gives way. Construction and a DPI change fit the font before
 * measuring the caption, because the measurement uses the font then set.
 */
#include "host/winforms/label.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "host/winforms/fonts.h"
#include "host/windows/win32.h"

namespace winforms {

Label::Label(Control& parent, std::string name, std::string_view caption, int left, int top, int room)
    : Control(parent, std::move(name), {L"STATIC", caption, SS_LEFT | SS_NOPREFIX, 0, {left, top, 1, 1}}),
      fits_caption_(true),
      room_(room) {
  FitFont();
  FitCaption();
}

Label::Label(Control& parent, std::string name, std::string_view caption, const Bounds& bounds, FontHandle font)
    : Control(parent, std::move(name), {L"STATIC", caption, SS_CENTER | SS_NOPREFIX, 0, bounds}), fits_caption_(false) {
  SetDesignFont(font);
  FitFont();
}

void Label::SetCaption(std::string_view caption) {
  SetText(caption);
  if (fits_caption_) FitCaption();
}

void Label::FollowDpi() {
  Control::FollowDpi();
  FitFont();
  if (fits_caption_) FitCaption();
}

void Label::FitFont() {
  const std::wstring text = host::win32::Wide(Text());
  if (!fits_caption_) {
    std::vector<std::wstring> lines;
    // "A\r\nB" gives "A", then start 3 gives "B", and start 6 ends the loop. Empty text still
    // gives one empty line, so the line count below is at least 1.
    for (std::size_t start = 0; start <= text.size();) {
      const std::size_t end = std::min(text.find(L"\r\n", start), text.size());
      lines.push_back(text.substr(start, end - start));
      start = end + 2;
    }
    const int lines_height = Scaled(DesignPlace().height);
    SetFont(FontFitting(FontFittingLines(Font(), static_cast<int>(lines.size()), lines_height), lines,
                        Scaled(DesignPlace().width)));
    return;
  }
  // Drawn text may reach a pixel or two past its measured advance: it is fitted with a margin.
  if (room_ > 0) SetFont(FontFitting(Font(), {text}, Scaled(room_) - Scaled(3)));
}

void Label::FitCaption() {
  const std::wstring caption = host::win32::Wide(Text());
  HDC context = GetDC(Handle());
  HGDIOBJ old_font = SelectObject(context, Font());
  // An empty caption keeps the height of a line.
  RECT rect = {0, 0, 0, 0};
  DrawTextW(context, caption.empty() ? L" " : caption.c_str(), -1, &rect, DT_CALCRECT | DT_NOPREFIX);
  SelectObject(context, old_font);
  ReleaseDC(Handle(), context);
  const Bounds place = Place();
  // Room is a minimum width: text 50 pixels wide in a scaled room of 80 gives 80, and with room 0
  // it gives 50.
  const int width = caption.empty() ? 0 : std::max<int>(rect.right, Scaled(room_));
  PlaceWindow({place.left, place.top, width, rect.bottom});
}

BrushHandle Label::Colours(ContextHandle context) {
  // Null makes RouteChildMessage report the request as unhandled, so the default colours apply.
  if (!text_colour_) return nullptr;
  SetTextColor(context, *text_colour_);
  SetBkColor(context, GetSysColor(COLOR_BTNFACE));
  // The system owns this brush; it must not be deleted.
  return GetSysColorBrush(COLOR_BTNFACE);
}

}  // namespace winforms
