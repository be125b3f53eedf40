#include <QFontMetrics>
#include <QtTest>

#include "widgets/qt/design_font.h"
#include "widgets/qt/gauge.h"
#include "testing/grabbed_pixels.h"

using testing_support::HighestContrast;

namespace {

const QColor kNavy(0x00, 0x00, 0x80);

// Text a reader can take in at a glance has a contrast ratio of at least 4.5 to its ground.
constexpr double kReadableContrast = 4.5;

}  // namespace

// The gauge's figure as a person sees it, on the bar and beside it.
class GaugeTest : public QObject {
  Q_OBJECT

 private slots:
  void figureIsReadableOnTheBarAndBesideIt_data() {
    QTest::addColumn<int>("percent");
    QTest::newRow("0%") << 0;
    QTest::newRow("50%, the bar ends inside the figure") << 50;
    QTest::newRow("57%") << 57;
    QTest::newRow("100%") << 100;
  }
  void figureIsReadableOnTheBarAndBesideIt() {
    QFETCH(int, percent);
    QWidget dialog;
    SetDesignFont(&dialog);
    TGauge gauge(&dialog);
    gauge.setGeometry(8, 119, 361, 25);
    gauge.SetProgress(percent);
    const QImage image = gauge.grab().toImage();

    const QRect inner = gauge.rect().adjusted(1, 1, -1, -1);
    const QRect bar(inner.left(), inner.top(), inner.width() * percent / 100, inner.height());
    const QRect figure =
        QFontMetrics(gauge.font()).boundingRect(inner, Qt::AlignCenter, QStringLiteral("%1%").arg(percent)) & inner;
    const QRect on_bar = figure & bar;
    const QRect beside_bar = figure & QRect(bar.right() + 1, inner.top(), inner.right() - bar.right(), inner.height());
    QCOMPARE(image.pixelColor(inner.left(), inner.top()), percent > 0 ? kNavy : gauge.palette().color(QPalette::Button));
    if (!on_bar.isEmpty()) QVERIFY(HighestContrast(image, on_bar, kNavy) >= kReadableContrast);
    if (!beside_bar.isEmpty())
      QVERIFY(HighestContrast(image, beside_bar, gauge.palette().color(QPalette::Button)) >= kReadableContrast);
  }
};

QTEST_MAIN(GaugeTest)
#include "gauge_test.moc"
