#pragma once
// Places a dialog's controls at their designed pixel positions under their designed names.

#include <QLabel>
#include <QString>
#include <QWidget>

template <typename Widget>
Widget* Place(Widget* widget, const char* name, int left, int top, int width, int height) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(left, top, width, height);
  return widget;
}

/// A label sized to its caption, its top-left corner at (left, top).
inline QLabel* PlaceLabel(QWidget* parent, const char* name, const char* caption, int left, int top) {
  auto* label = new QLabel(QString::fromUtf8(caption), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->move(left, top);
  label->adjustSize();
  return label;
}
