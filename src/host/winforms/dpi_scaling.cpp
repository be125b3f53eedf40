/*
 * Scales layout pixels to a display's DPI in integer arithmetic, each value rounded by itself.
 */
#include "host/winforms/dpi_scaling.h"

#include <cstdint>

namespace winforms {

int ScaledToDpi(int value, int dpi) {
  const std::int64_t product = static_cast<std::int64_t>(value) * dpi;
  // Rounding the magnitude treats both signs alike: at 120 DPI, 2 gives (240 + 48) / 96 = 3 and -2
  // gives -3.
  const std::int64_t magnitude = (product < 0 ? -product : product) + kDesignDpi / 2;
  const std::int64_t rounded = magnitude / kDesignDpi;
  return static_cast<int>(product < 0 ? -rounded : rounded);
}

Bounds ScaledToDpi(const Bounds& bounds, int dpi) {
  return {ScaledToDpi(bounds.left, dpi), ScaledToDpi(bounds.top, dpi), ScaledToDpi(bounds.width, dpi),
          ScaledToDpi(bounds.height, dpi)};
}

int UsableDpi(int reported) { return reported > 0 ? reported : kDesignDpi; }

}  // namespace winforms
