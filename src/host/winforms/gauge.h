#pragma once
// A progress gauge on the common controls' progress bar: a navy bar on the button-face colour
// with the percentage in maroon, drawn in the button-face colour where it lies over the bar. The
// progress bar keeps the position; the gauge draws it, as the bar's own drawing takes the colours
// of the theme and shows no figure.

#include <string>

#include "host/winforms/control.h"

namespace winforms {

class Gauge : public Control {
 public:
  Gauge(Control& parent, std::string name, const Bounds& bounds);
  ~Gauge() override;

  /// Sets the progress, kept within 0 and 100 percent.
  void SetProgress(int percent);
  int Progress() const;

  /// Draws the frame, the bar and the percentage.
  void Paint(ContextHandle context) const;
};

}  // namespace winforms
