/*
 * Makes fonts for a face, height, weight and DPI, and keeps them in a map so that equal requests
 * share one handle. A second map, from handle back to design, lets FontAtDpi start from the 96-DPI
 * height each time, so rounding does not add up over several changes. FontFitting and
 * FontFittingLines instead measure on the screen's context and try narrower or lower variants;
 * those are entered in neither map, so FontAtDpi returns them unchanged.
 */
#include "host/winforms/fonts.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>

#include "host/winforms/dpi_scaling.h"

namespace winforms {

namespace {

using FontKey = std::tuple<std::wstring, int, Weight>;

// What each font of FontOf was made from, to make it again for another DPI.
std::map<HFONT, FontKey>& Designs() {
  static std::map<HFONT, FontKey> designs;
  return designs;
}

}  // namespace

FontHandle FontOf(std::wstring_view face, int pixels, Weight weight, int dpi) {
  static std::map<std::tuple<std::wstring, int, Weight, int>, HFONT> fonts;
  const auto key = std::make_tuple(std::wstring(face), pixels, weight, dpi);
  if (auto found = fonts.find(key); found != fonts.end()) return found->second;
  LOGFONTW font = {};
  // A negative height gives the characters' height rather than the cell's.
  font.lfHeight = -ScaledToDpi(pixels, dpi);
  font.lfWeight = weight == Weight::kBold ? FW_BOLD : FW_NORMAL;
  font.lfCharSet = RUSSIAN_CHARSET;
  font.lfQuality = DEFAULT_QUALITY;
  font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  // The structure is zeroed and one place is left free, so a face cut at 31 characters still ends
  // in a zero.
  face.copy(font.lfFaceName, LF_FACESIZE - 1);
  HFONT made = CreateFontIndirectW(&font);
  fonts.emplace(key, made);
  Designs().emplace(made, FontKey(std::wstring(face), pixels, weight));
  return made;
}

FontHandle FontAtDpi(FontHandle font, int dpi) {
  const auto found = Designs().find(font);
  if (found == Designs().end()) return font;
  const auto& [face, pixels, weight] = found->second;
  return FontOf(face, pixels, weight, dpi);
}

namespace {

int WidestText(HFONT font, const std::vector<std::wstring>& texts, TEXTMETRICW* metrics) {
  HDC context = GetDC(nullptr);
  HGDIOBJ old_font = SelectObject(context, font);
  if (metrics) GetTextMetricsW(context, metrics);
  int widest = 0;
  for (const std::wstring& text : texts) {
    SIZE size = {};
    GetTextExtentPoint32W(context, text.c_str(), static_cast<int>(text.size()), &size);
    widest = std::max(widest, static_cast<int>(size.cx));
  }
  // The font must be out of the context before the fitting loops can delete it.
  SelectObject(context, old_font);
  ReleaseDC(nullptr, context);
  return widest;
}

}  // namespace

FontHandle FontFitting(FontHandle font, const std::vector<std::wstring>& texts, int width) {
  TEXTMETRICW metrics;
  if (WidestText(font, texts, &metrics) <= width) return font;
  LOGFONTW narrowed;
  GetObjectW(font, sizeof narrowed, &narrowed);
  HFONT fitting = font;
  // From an average width of 8 this tries 7, 6, 5 and 4; when none fits, the last is returned and
  // the text is still too wide. Each rejected font is deleted before the next is made, but not the
  // one passed in, which FontOf may still hand out.
  for (int character_width = metrics.tmAveCharWidth - 1; character_width >= metrics.tmAveCharWidth / 2;
       --character_width) {
    narrowed.lfWidth = character_width;
    if (fitting != font) DeleteObject(fitting);
    fitting = CreateFontIndirectW(&narrowed);
    if (WidestText(fitting, texts, nullptr) <= width) break;
  }
  return fitting;
}

FontHandle FontFittingLines(FontHandle font, int lines, int height) {
  TEXTMETRICW metrics;
  WidestText(font, {}, &metrics);
  if (lines * metrics.tmHeight <= height) return font;
  LOGFONTW smaller;
  GetObjectW(font, sizeof smaller, &smaller);
  const int designed = smaller.lfHeight < 0 ? -smaller.lfHeight : smaller.lfHeight;
  HFONT fitting = font;
  // A height of 13 is tried at 12 down to 6, again as the height of the characters.
  for (int pixels = designed - 1; pixels >= designed / 2; --pixels) {
    smaller.lfHeight = -pixels;
    if (fitting != font) DeleteObject(fitting);
    fitting = CreateFontIndirectW(&smaller);
    WidestText(fitting, {}, &metrics);
    if (lines * metrics.tmHeight <= height) break;
  }
  return fitting;
}

}  // namespace winforms
