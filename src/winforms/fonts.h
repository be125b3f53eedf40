#pragma once
// Fonts by face and pixel height, with the Cyrillic character set; each is made once and lives
// as long as the program.

#include <string_view>

#include "winforms/control.h"

namespace winforms {

enum class Weight { kNormal, kBold };

/// The font Face, Pixels high (the height of its characters, as a design gives it); where the
/// system lacks the face, it chooses the nearest it has.
FontHandle FontOf(std::wstring_view face, int pixels, Weight weight = Weight::kNormal);

}  // namespace winforms
