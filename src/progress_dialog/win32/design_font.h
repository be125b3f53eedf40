#pragma once
// The font the dialogs' pixel places were laid out for: Arial (or what the system has in its
// place), 11 pixels high, Cyrillic character set.

#include "host/winforms/fonts.h"

inline winforms::FontHandle DesignFont(winforms::Weight weight = winforms::Weight::kNormal) {
  return winforms::FontOf(L"Arial", 11, weight);
}
