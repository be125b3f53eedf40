/*
 * Shows a notice or a yes/no question as a modal Qt box over the active window, unless a handler
 * is set, which then gets the text instead. Notice and question have separate handlers, so setting
 * one leaves the other alone.
 */
#include "widgets/qt/message_box.h"

#include <QApplication>
#include <QMessageBox>

namespace {

// Built on first use, so a handler can be set even during another file's static initialisation.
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

void SetMessageBoxHandler(MessageBoxHandler handler) { Handler() = std::move(handler); }

namespace {

YesNoQuestionHandler& QuestionHandler() {
  static YesNoQuestionHandler handler;
  return handler;
}

}  // namespace

bool AskYesNoQuestion(const QString& text) {
  if (QuestionHandler()) return QuestionHandler()(text);
  QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kApplicationTitle), text, QMessageBox::Yes | QMessageBox::No,
                  QApplication::activeWindow());
  box.setDefaultButton(QMessageBox::No);
  // Escape counts as No, so true needs an explicit Yes.
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void SetYesNoQuestionHandler(YesNoQuestionHandler handler) { QuestionHandler() = std::move(handler); }
