#pragma once
// A progress gauge: a navy bar on the button-face colour with the percentage in maroon; where the
// figure lies over the bar it is drawn in the button-face colour.

#include <QWidget>

class TGauge : public QWidget {
  Q_OBJECT

 public:
  explicit TGauge(QWidget* parent = nullptr);

  /// Sets the progress, kept within 0 and 100 percent.
  void SetProgress(int percent);
  int Progress() const { return progress_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int progress_ = 0;
};
