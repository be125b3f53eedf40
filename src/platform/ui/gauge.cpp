/*
 * Draws a framed percentage bar: SetProgress stores a clamped value and requests a repaint, and
 * paintEvent later draws bar and figure from it.
 */
#include "platform/ui/gauge.h"

#include <QPainter>
#include <algorithm>

namespace {

const QColor kBarColour(0x00, 0x00, 0x80);     // navy
const QColor kFigureColour(0x80, 0x00, 0x00);  // maroon

}  // namespace

TGauge::TGauge(QWidget* parent) : QWidget(parent) {}

void TGauge::SetProgress(int percent) {
  const int clamped = std::clamp(percent, 0, 100);
  if (clamped == progress_) return;
  progress_ = clamped;
  update();
}

void TGauge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect inner = rect().adjusted(1, 1, -1, -1);
  painter.fillRect(rect(), palette().color(QPalette::Button));
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  // Multiplying before the integer division keeps the fraction: an inner width of 150 at 33
  // percent gives 4950 / 100 = 49 pixels.
  painter.fillRect(QRect(inner.left(), inner.top(), inner.width() * progress_ / 100, inner.height()), kBarColour);
  painter.setPen(kFigureColour);
  painter.drawText(inner, Qt::AlignCenter, QStringLiteral("%1%").arg(progress_));
}
