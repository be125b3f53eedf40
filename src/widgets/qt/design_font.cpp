#include "widgets/qt/design_font.h"

#include <QWidget>

void SetDesignFont(QWidget* dialog) {
  QFont font = dialog->font();
  font.setFamily(QStringLiteral("Arial"));
  font.setPixelSize(11);
  dialog->setFont(font);
}
