#include "widgets/qt/directory_edit.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QToolButton>

TDirectoryEdit::TDirectoryEdit(const QString& browse_title, QWidget* parent)
    : QWidget(parent), browse_title_(browse_title), edit_(new QLineEdit(this)), browse_(new QToolButton(this)) {
  browse_->setText(QStringLiteral("..."));
  browse_->setFocusPolicy(Qt::NoFocus);
  setFocusProxy(edit_);
  connect(browse_, &QToolButton::clicked, this, &TDirectoryEdit::Browse);
  connect(edit_, &QLineEdit::textChanged, this, &TDirectoryEdit::textChanged);
}

QString TDirectoryEdit::text() const { return edit_->text(); }

void TDirectoryEdit::setText(const QString& text) { edit_->setText(text); }

void TDirectoryEdit::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int button = height();
  edit_->setGeometry(0, 0, width() - button, height());
  browse_->setGeometry(width() - button, 0, button, height());
}

void TDirectoryEdit::Browse() {
  const QString chosen = QFileDialog::getExistingDirectory(this, browse_title_, edit_->text());
  if (!chosen.isEmpty()) edit_->setText(chosen);
}
