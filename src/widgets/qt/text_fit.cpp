#include "widgets/qt/text_fit.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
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

// Font when Measure gives at most Width for it; otherwise Font with the widest stretch at which it
// does (at least half the normal width).
template <typename Measure>
QFont Narrowed(const QFont& font, int width, Measure measure) {
  if (measure(font) <= width) return font;
  // Hinting makes the advance not quite proportional to the stretch, so each step is measured.
  QFont narrowed = font;
  for (int stretch = 99; stretch > kNarrowestStretch; --stretch) {
    narrowed.setStretch(stretch);
    if (measure(narrowed) <= width) return narrowed;
  }
  narrowed.setStretch(kNarrowestStretch);
  return narrowed;
}

}  // namespace

QFont FontFitting(const QFont& font, const QStringList& texts, int width) {
  return Narrowed(font, width, [&texts](const QFont& f) { return WidestText(f, texts); });
}

void FitListItems(QComboBox* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  list->setFont(FontFitting(list->font(), items, ListTextWidth(list)));
}

int RadioCaptionWidth(const QRadioButton* button) {
  QStyleOptionButton option;
  option.initFrom(button);
  // A short text, whose focus frame the button does not cut, shows the frame's margin.
  option.text = QStringLiteral("x");
  const QStyle* style = button->style();
  const QRect contents = style->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
  const QRect focus = style->subElementRect(QStyle::SE_RadioButtonFocusRect, &option, button);
  const QRect text = style->itemTextRect(option.fontMetrics, contents, Qt::AlignLeft | Qt::AlignVCenter, true,
                                         option.text);
  const int focus_margin = std::max(0, focus.right() - text.right());
  return button->rect().right() - focus_margin - text.left() + 1;
}

void FitRadioCaption(QRadioButton* button) {
  // Measured as the style places it: the ink of a letter such as "w" reaches past its advance.
  const QString caption = button->text();
  button->setFont(Narrowed(button->font(), RadioCaptionWidth(button), [&caption](const QFont& font) {
    return QFontMetrics(font)
        .boundingRect(QRect(0, 0, 1 << 16, 1 << 10), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, caption)
        .width();
  }));
}

void FitLabelCaption(QLabel* label) {
  label->setFont(FontFitting(label->font(), label->text().split(QLatin1Char('\n')), label->contentsRect().width()));
}
