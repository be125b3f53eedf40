/*
 * Draws a percentage as a filled bar with the figure centred on it. SetProgress stores the clamped
 * value and schedules a repaint; paintEvent redraws everything from that one number.
 */
#include "widgets/qt/gauge.h"

#include <QPainter>
#include <QRegion>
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
  const QColor background = palette().color(QPalette::Button);
  painter.fillRect(rect(), background);
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  // Integer division rounds down: 33 percent of 50 pixels fills 16. At 0 the bar is empty, at 100
  // it spans the whole inner width.
  const QRect filled(inner.left(), inner.top(), inner.width() * progress_ / 100, inner.height());
  painter.fillRect(filled, kBarColour);
  // Maroon on navy cannot be read: the part of the figure over the bar takes the background colour.
  const QString figure = QStringLiteral("%1%").arg(progress_);
  // Both passes place the same text in the same rectangle, so its two clipped parts join exactly
  // at the bar's edge.
  painter.setClipRegion(QRegion(inner).subtracted(QRegion(filled)));
  painter.setPen(kFigureColour);
  painter.drawText(inner, Qt::AlignCenter, figure);
  painter.setClipRect(filled);
  painter.setPen(background);
  painter.drawText(inner, Qt::AlignCenter, figure);
}
