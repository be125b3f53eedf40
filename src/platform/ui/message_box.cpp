/*
 * Passes a text to the installed handler or, without one, shows it in a modal box that blocks
 * until closed.
 */
#include "platform/ui/message_box.h"

#include <QApplication>
#include <QMessageBox>

namespace {

MessageBoxHandler& Handler() {
  static MessageBoxHandler handler;
  return handler;
}

}  // namespace

void ShowMessageBox(const QString& text) {
  if (Handler()) {
    Handler()(text);
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kApplicationTitle), text, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

// Passing an empty handler brings the modal box back.
void SetMessageBoxHandler(MessageBoxHandler handler) { Handler() = std::move(handler); }
