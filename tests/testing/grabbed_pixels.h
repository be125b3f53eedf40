#pragma once
// Measures what a grabbed widget picture shows: where its text lies, and how well two colours
// contrast.

#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

namespace testing_support {

/// The first and last column of Area in which a widget's picture with its text differs from its
/// picture without; nullopt when they do not differ.
inline std::optional<std::pair<int, int>> InkColumns(const QImage& with_text, const QImage& without_text,
                                                     const QRect& area) {
  std::optional<std::pair<int, int>> ink;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor pixel = with_text.pixelColor(x, y);
      const QColor ground = without_text.pixelColor(x, y);
      const int difference = std::abs(pixel.red() - ground.red()) + std::abs(pixel.green() - ground.green()) +
                             std::abs(pixel.blue() - ground.blue());
      if (difference < 48) continue;
      if (!ink) ink = std::pair{x, x};
      ink->first = std::min(ink->first, x);
      ink->second = std::max(ink->second, x);
    }
  }
  return ink;
}

/// The contrast ratio of two colours as the web accessibility guidelines define it (1 to 21).
inline double ContrastRatio(const QColor& a, const QColor& b) {
  auto luminance = [](const QColor& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

/// The largest contrast ratio between Reference and a pixel of Area.
inline double HighestContrast(const QImage& image, const QRect& area, const QColor& reference) {
  double highest = 1.0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      highest = std::max(highest, ContrastRatio(image.pixelColor(x, y), reference));
  return highest;
}

}  // namespace testing_support
