/*
 * Creates GDI fonts on demand and keeps them in a static map, so equal requests share one handle,
 * which callers must therefore not delete.
 */
#include "winforms/fonts.h"

#include <windows.h>

#include <map>
#include <string>
#include <tuple>

namespace winforms {

FontHandle FontOf(std::wstring_view face, int pixels, Weight weight) {
  static std::map<std::tuple<std::wstring, int, Weight>, HFONT> fonts;
  const auto key = std::make_tuple(std::wstring(face), pixels, weight);
  if (auto found = fonts.find(key); found != fonts.end()) return found->second;
  LOGFONTW font = {};
  // A negative height gives the characters' height rather than the cell's.
  font.lfHeight = -pixels;
  font.lfWeight = weight == Weight::kBold ? FW_BOLD : FW_NORMAL;
  font.lfCharSet = RUSSIAN_CHARSET;
  font.lfQuality = DEFAULT_QUALITY;
  font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  // Copies at most 31 characters; the zeroed structure supplies the terminator, which copy does
  // not write.
  face.copy(font.lfFaceName, LF_FACESIZE - 1);
  HFONT made = CreateFontIndirectW(&font);
  fonts.emplace(key, made);
  return made;
}

}  // namespace winforms
