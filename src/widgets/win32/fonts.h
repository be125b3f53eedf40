#pragma once
// Fonts by face and pixel height, with the Cyrillic character set; each is made once and lives
// as long as the program.

#include <string>
#include <string_view>
#include <vector>

#include "widgets/win32/control.h"

namespace winforms {

enum class Weight { kNormal, kBold };

/// The font Face, Pixels high (the height of its characters, as a design gives it); where the
/// system lacks the face, it chooses the nearest it has.
FontHandle FontOf(std::wstring_view face, int pixels, Weight weight = Weight::kNormal);

/// Font when each of Texts fits in Width pixels; otherwise Font with narrower characters, just
/// narrow enough (at most half as wide): where the system has another face than the designed
/// one, the designed sizes still hold whole texts.
FontHandle FontFitting(FontHandle font, const std::vector<std::wstring>& texts, int width);

}  // namespace winforms
