#pragma once
// Helpers for the dialog tests: a message-box recorder, screenshots on request, waiting for a
// dialog to reach a phase.

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <functional>

#include "widgets/qt/message_box.h"

namespace testing_support {

/// Records every message box text instead of showing it, for as long as it lives.
class MessageBoxRecorder {
 public:
  MessageBoxRecorder() {
    SetMessageBoxHandler([this](const QString& text) {
      texts << text;
      if (on_message) on_message(text);
    });
  }
  ~MessageBoxRecorder() { SetMessageBoxHandler({}); }
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  QStringList texts;
  std::function<void(const QString&)> on_message;
};

/// With SETUP_SCREENSHOT_DIR set, saves the widget as it looks now to <dir>/<name>.png.
inline void SaveScreenshotIfAsked(QWidget* widget, const QString& name) {
  const char* dir = std::getenv("SETUP_SCREENSHOT_DIR");
  if (!dir || !*dir) return;
  QDir().mkpath(QString::fromLocal8Bit(dir));
  widget->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

/// Calls Action once from the event loop as soon as Ready holds (checked whenever the loop is
/// idle), so a test can act inside a modal dialog's loop.
inline void WhenReady(QObject* context, std::function<bool()> ready, std::function<void()> action) {
  auto* timer = new QTimer(context);
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, context, [timer, ready = std::move(ready), action = std::move(action)] {
    if (!ready()) return;
    timer->stop();
    timer->deleteLater();
    action();
  });
  timer->start();
}

}  // namespace testing_support
