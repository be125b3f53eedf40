#pragma once
// Fonts by face and pixel height, with the Cyrillic character set, for a display's DPI; each is
// made once and lives as long as the program.

#include <string>
#include <string_view>
#include <vector>

#include "host/winforms/control.h"

namespace winforms {

enum class Weight { kNormal, kBold };

/// The font Face, Pixels high at 96 DPI (the height of its characters, as a design gives it),
/// made for Dpi; where the system lacks the face, it chooses the nearest it has.
FontHandle FontOf(std::wstring_view face, int pixels, Weight weight = Weight::kNormal, int dpi = 96);

/// The font of FontOf that Font is, made for Dpi; a font that FontOf did not make, as it is.
FontHandle FontAtDpi(FontHandle font, int dpi);

/// Font when each of Texts fits in Width pixels; otherwise Font with narrower characters, just
/// narrow enough (at most half as wide): where the system has another face than the designed
/// one, the designed sizes still hold whole texts.
FontHandle FontFitting(FontHandle font, const std::vector<std::wstring>& texts, int width);

/// Font when Lines lines of it fit in Height pixels; otherwise Font made smaller, just small
/// enough (at most to half its height): the designed height of a few lines, scaled and rounded,
/// may be a pixel short of the scaled font's lines.
FontHandle FontFittingLines(FontHandle font, int lines, int height);

}  // namespace winforms
