#pragma once
// An edit box for a directory whose browse button opens the system's folder browser.

#include <QWidget>

class QLineEdit;
class QToolButton;

class TDirectoryEdit : public QWidget {
  Q_OBJECT

 public:
  /// BrowseTitle is the text the folder browser shows (may be empty).
  explicit TDirectoryEdit(const QString& browse_title, QWidget* parent = nullptr);

  QString text() const;
  void setText(const QString& text);

  QLineEdit* lineEdit() const { return edit_; }
  QToolButton* browseButton() const { return browse_; }

 signals:
  /// The text changed: typed, chosen in the folder browser, or set.
  void textChanged(const QString& text);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  /// Opens the folder browser at the current text; a chosen folder replaces the text.
  void Browse();

  QString browse_title_;
  QLineEdit* edit_;
  QToolButton* browse_;
};
