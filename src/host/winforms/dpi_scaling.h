#pragma once
// The dialogs are laid out in pixels of a 96-DPI display. On a display of another DPI each place,
// size and font height is the layout's scaled by it, so the dialogs keep their proportions and
// stay sharp. What the scaling makes of the layout's pixels, without the window system.

#include "host/winforms/control.h"

namespace winforms {

/// The DPI the dialogs' pixels are given at; at it every place is the layout's own.
inline constexpr int kDesignDpi = 96;

/// Value pixels of the layout at Dpi: Value × Dpi / 96, rounded to the nearest pixel with halves away
/// from zero (as the window system's MulDiv rounds).
int ScaledToDpi(int value, int dpi);

/// Bounds' left, top, width and height, each scaled to Dpi.
Bounds ScaledToDpi(const Bounds& bounds, int dpi);

/// The DPI the window system reported, or 96 where it reported none (0 or less).
int UsableDpi(int reported);

}  // namespace winforms
