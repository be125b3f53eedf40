#include "widgets/text_fit.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

namespace {

constexpr int kNarrowestStretch = 50;

int WidestText(const QFont& font, const QStringList& texts) {
  const QFontMetrics metrics(font);
  int widest = 0;
  for (const QString& text : texts) widest = std::max(widest, metrics.horizontalAdvance(text));
  return widest;
}

// The width in which the list draws its current item: its text field, less the pixel the style
// leaves on either side of the text.
int ListTextWidth(const QComboBox* list) {
  QStyleOptionComboBox option;
  option.initFrom(list);
  option.editable = list->isEditable();
  option.frame = list->hasFrame();
  option.subControls = QStyle::SC_All;
  const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
  return field.width() - 2;
}

}  // namespace

QFont FontFitting(const QFont& font, const QStringList& texts, int width) {
  if (WidestText(font, texts) <= width) return font;
  // Hinting makes the advance not quite proportional to the stretch, so each step is measured.
  QFont narrowed = font;
  for (int stretch = 99; stretch > kNarrowestStretch; --stretch) {
    narrowed.setStretch(stretch);
    if (WidestText(narrowed, texts) <= width) return narrowed;
  }
  narrowed.setStretch(kNarrowestStretch);
  return narrowed;
}

void FitListItems(QComboBox* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  list->setFont(FontFitting(list->font(), items, ListTextWidth(list)));
}

void FitLabelCaption(QLabel* label) {
  label->setFont(FontFitting(label->font(), label->text().split(QLatin1Char('\n')), label->contentsRect().width()));
}
