/*
 * Builds the setup form afresh for each data row under each of two widget styles and checks that
 * its texts are not cut off. The checks measure a text with font metrics or ask the style for a
 * rectangle, then compare the designed widget with a copy 200 pixels wider. Where pixels are
 * compared, each widget is grabbed once without its text and once with it, so that the difference
 * is the text alone.
 */
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QtTest>
#include <memory>

#include "progress_dialog/ui/progress_dialog.h"
#include "setup_dialog/ui/setup_dialog.h"
#include "testing/grabbed_pixels.h"
#include "testing/test_support.h"

using testing_support::InkColumns;

namespace {

// The text field of a list as its style lays it out; the text is drawn one pixel inside it.
QRect TextField(const QComboBox* list) {
  QStyleOptionComboBox option;
  // Fills in the general state, rectangle and font metrics only; the list's own fields, such as
  // the sub-controls, are set separately.
  option.initFrom(list);
  option.subControls = QStyle::SC_All;
  return list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
}

}  // namespace

// Every list item and the welcome caption show whole in their designed sizes, in the classic
// style the pictures are taken in and in the style Qt uses by default.
class TextFitTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QFETCH_GLOBAL(QString, style);
    // Set before the form is built, so its widgets are laid out by this style from the start. The
    // application takes ownership of the style.
    QApplication::setStyle(QStyleFactory::create(style));
    state_ = std::make_unique<InstallState>();
    form_ = std::make_unique<TForm1>(*state_, kStandardUpgradeList);
  }
  void cleanup() {
    // The form was built on the state, so it goes first. This also runs after a check has failed
    // and left its test early.
    form_.reset();
    state_.reset();
  }
  // Global rows multiply each test's own: five lists in two styles make ten runs.
  void initTestCase_data() {
    QTest::addColumn<QString>("style");
    QTest::newRow("Windows") << "Windows";
    QTest::newRow("Fusion") << "Fusion";
  }

  void listItemsShowWhole_data() {
    QTest::addColumn<QString>("list");
    for (const char* name : {"langDoc", "langProg", "langUser", "ComPort", "Baud"}) QTest::newRow(name) << name;
  }
  void listItemsShowWhole() {
    QFETCH(QString, list);
    QComboBox* shown = form_->findChild<QComboBox*>(list);
    QVERIFY(shown);
    const QRect field = TextField(shown);
    // The same item in a list wide enough for it: what the designed list must show too.
    QComboBox wide(shown->parentWidget());
    wide.setFont(shown->font());
    wide.resize(shown->width() + 200, shown->height());
    for (int i = 0; i < shown->count(); ++i) {
      const QString text = shown->itemText(i);
      // One pixel is left free at either side: a field 60 wide takes a text of at most 58.
      QVERIFY2(QFontMetrics(shown->font()).horizontalAdvance(text) <= field.width() - 2, qPrintable(text));
      // No current item means no text, so this grab holds just the frame and arrow.
      shown->setCurrentIndex(-1);
      const QImage shown_blank = shown->grab().toImage();
      shown->setCurrentIndex(i);
      const auto ink = InkColumns(shown->grab().toImage(), shown_blank, field);
      wide.clear();
      const QImage wide_blank = wide.grab().toImage();
      // The first item added to an empty list becomes current, so the text shows without selecting
      // it.
      wide.addItem(text);
      const auto whole = InkColumns(wide.grab().toImage(), wide_blank, wide.rect());
      QVERIFY2(ink && whole, qPrintable(text));
      // Columns can be compared directly because both lists start their text at the same left
      // offset.
      QVERIFY2(*ink == *whole, qPrintable(QStringLiteral("%1: text in columns %2 to %3 of %4, whole from %5 to %6")
                                             .arg(text)
                                             .arg(ink->first)
                                             .arg(ink->second)
                                             .arg(field.right())
                                             .arg(whole->first)
                                             .arg(whole->second)));
    }
  }

  // The caption and the focus frame the style draws around it lie inside the button, as wide
  // as in a button wide enough for them.
  void radioCaptionsShowWholeWithTheirFocusFrame_data() {
    QTest::addColumn<QString>("button");
    for (const char* name : {"InstallNew", "Upgrade"}) QTest::newRow(name) << name;
  }
  void radioCaptionsShowWholeWithTheirFocusFrame() {
    QFETCH(QString, button);
    auto* shown = form_->findChild<QRadioButton*>(button);
    QVERIFY(shown);
    // It lives on the stack despite its parent, so it is gone before cleanup() deletes the form.
    QRadioButton wide(shown->text(), shown->parentWidget());
    wide.setFont(shown->font());
    wide.resize(shown->width() + 200, shown->height());
    auto focus_frame = [](const QRadioButton* radio) {
      QStyleOptionButton option;
      option.initFrom(radio);
      option.text = radio->text();
      // Set by hand, as the form is never shown and no button has real focus.
      option.state |= QStyle::State_HasFocus;
      return radio->style()->subElementRect(QStyle::SE_RadioButtonFocusRect, &option, radio);
    };
    const QRect frame = focus_frame(shown);
    const QRect whole = focus_frame(&wide);
    QVERIFY2(shown->rect().contains(frame), qPrintable(QStringLiteral("focus frame ends at column %1 of %2")
                                                           .arg(frame.right())
                                                           .arg(shown->rect().right())));
    // A style that cut the frame to the button would pass the check above, yet give a narrower
    // frame here.
    QCOMPARE(frame.width(), whole.width());
  }

  void welcomeCaptionShowsWhole() {
    auto* welcome = form_->findChild<QLabel*>("Label6");
    QVERIFY(welcome);
    // With size and font pinned, the caption cannot pass by way of a larger label or smaller type.
    QCOMPARE(welcome->geometry(), QRect(41, 6, 251, 34));
    QCOMPARE(welcome->font().pixelSize(), 15);
    for (const QString& line : welcome->text().split('\n'))
      QVERIFY2(QFontMetrics(welcome->font()).horizontalAdvance(line) <= welcome->contentsRect().width(), qPrintable(line));
    const QString caption = welcome->text();
    welcome->clear();
    const QImage blank = welcome->grab().toImage();
    welcome->setText(caption);
    const auto ink = InkColumns(welcome->grab().toImage(), blank, welcome->rect());
    // The same caption in a label wide enough for it.
    QLabel wide(welcome->parentWidget());
    wide.setFont(welcome->font());
    wide.setPalette(welcome->palette());
    wide.setAlignment(welcome->alignment());
    wide.resize(welcome->width() + 200, welcome->height());
    const QImage wide_blank = wide.grab().toImage();
    wide.setText(caption);
    const auto whole = InkColumns(wide.grab().toImage(), wide_blank, wide.rect());
    QVERIFY(ink && whole);
    // Widths, not positions, are compared: centred text would sit 100 columns further right in the
    // 451-pixel label.
    QCOMPARE(ink->second - ink->first, whole->second - whole->first);
  }

 private:
  // Declared before the form, so it is also destroyed after it.
  std::unique_ptr<InstallState> state_;
  std::unique_ptr<TForm1> form_;
};

QTEST_MAIN(TextFitTest)
#include "text_fit_test.moc"
