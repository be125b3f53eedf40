/*
 * Lays out a Qt dialog at fixed pixel places and joins it to the ProgressSequence it owns. The
 * first show centres the window and queues the start of the sequence, which reports back through
 * the ProgressWindow overrides: they write the log, move the gauge, resize the window and hand
 * over the settings. OK, Esc and close requests are passed to the sequence, which decides whether
 * the dialog may end. Text crosses this border as UTF-8 in both directions.
 */
#include "progress_dialog/ui/progress_dialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

#include "installation/settings_defaults.h"
#include "widgets/qt/control_placement.h"
#include "widgets/qt/design_font.h"
#include "widgets/qt/gauge.h"
#include "widgets/qt/message_box.h"
#include "widgets/qt/text_fit.h"

namespace {

// The length is passed along because a string_view need not end in a null character.
QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QLineEdit* PlaceEdit(QWidget* parent, const char* name, std::string_view text, int left, int top, int width) {
  auto* edit = Place(new QLineEdit(FromUtf8(text), parent), name, left, top, width, 21);
  return edit;
}

// No layout manages these labels, so a new text must also resize its label; otherwise a longer
// caption would be cut at the old width.
void SetCaption(QLabel* label, const QString& caption) {
  label->setText(caption);
  label->adjustSize();
}

}  // namespace

// sequence_ is bound to this dialog while the control pointers are still null, so nothing may call
// the ProgressWindow methods before BuildControls has run.
TGo::TGo(InstallState& state, UpgradeList upgrade_list, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      sequence_(*this, state, upgrade_list) {
  setObjectName(QStringLiteral("Go"));
  setWindowTitle(QStringLiteral("Installation progress"));
  setAttribute(Qt::WA_QuitOnClose, false);
  // The gauge ends at 144, so a height of 149 leaves the button at 300 below the edge until
  // SetOuterHeight enlarges the window.
  setFixedSize(377, 149);
  SetDesignFont(this);
  BuildControls();
}

TGo::~TGo() = default;

// Qt parents own the widgets, so the raw pointers are never deleted here. Places inside a group
// box count from the box's corner: the SysOp edit at 80, 14 in the box at 8, 146 stands at 88, 160
// in the dialog.
void TGo::BuildControls() {
  memo_ = Place(new QPlainTextEdit(this), "Memo1", 8, 8, 361, 89);
  memo_->setReadOnly(true);
  memo_->setPlainText(QStringLiteral("Installation started."));
  label1_ = PlaceLabel(this, "Label1", "Archive:", 8, 102);
  archive_ = PlaceLabel(this, "Archive", "", 52, 102);
  label2_ = PlaceLabel(this, "Label2", "File:", 240, 102);
  file_name_ = PlaceLabel(this, "FileName", "", 265, 102);
  prog_bar_ = Place(new TGauge(this), "ProgBar", 8, 119, 361, 25);

  group_box1_ = Place(new QGroupBox(this), "GroupBox1", 8, 146, 361, 81);
  PlaceLabel(group_box1_, "Label3", "SysOp name", 9, 19);
  PlaceLabel(group_box1_, "Label4", "BBS name", 9, 38);
  PlaceLabel(group_box1_, "Label5", "Location", 9, 56);
  sysop_ = PlaceEdit(group_box1_, "SysOp", kDefaultSysOp, 80, 14, 275);
  bbs_name_ = PlaceEdit(group_box1_, "BBSname", kDefaultBbsName, 80, 33, 275);
  location_ = PlaceEdit(group_box1_, "Location", kDefaultLocation, 80, 53, 275);

  group_box2_ = Place(new QGroupBox(this), "GroupBox2", 8, 229, 361, 61);
  PlaceLabel(group_box2_, "Label6", "Comm. port", 9, 19);
  PlaceLabel(group_box2_, "Label7", "Baud rate", 9, 37);
  PlaceLabel(group_box2_, "Label8", "Init string", 143, 19);
  PlaceLabel(group_box2_, "Label9", "Answer string", 143, 37);
  com_port_ = Place(new QComboBox(group_box2_), "ComPort", 80, 13, 54, 21);
  for (const std::string& name : ComPortNames()) com_port_->addItem(FromUtf8(name));
  baud_ = Place(new QComboBox(group_box2_), "Baud", 80, 33, 54, 21);
  for (const std::string& rate : BaudRateNames()) baud_->addItem(FromUtf8(rate));
  FitListItems(com_port_);
  FitListItems(baud_);
  init_string_ = PlaceEdit(group_box2_, "InitString", kDefaultInitString, 215, 13, 140);
  answer_string_ = PlaceEdit(group_box2_, "AnswerString", kDefaultAnswerString, 215, 33, 140);

  button1_ = Place(new QPushButton(QStringLiteral("&OK"), this), "Button1", 164, 300, 75, 25);
  // Enter presses the default button, but not while it is disabled, so it has no effect until the
  // sequence enables the button.
  button1_->setDefault(true);
  button1_->setEnabled(false);

  QWidget* order[] = {memo_, sysop_, bbs_name_, location_, com_port_, baud_, init_string_, answer_string_, button1_};
  // Each pair continues from the one before it, so the calls must follow the array's order; nine
  // controls give eight pairs.
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  connect(button1_, &QPushButton::clicked, this, [this] { sequence_.OkPressed(); });
}

// Qt can send a show event again after the dialog was hidden, so run_flag_ keeps the centring and
// the start of the run to the first one.
void TGo::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (run_flag_) return;
  run_flag_ = true;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QPoint centre = screen->availableGeometry().center();
    // The caption and borders count towards the height: 149 + 30 is 179, so the top lies 89 pixels
    // above the screen's centre.
    move(centre.x() - width() / 2, centre.y() - (height() + kFrameAllowance) / 2);
  }
  // The run starts once the dialog is on screen and its modal loop waits.
  QTimer::singleShot(0, this, [this] { sequence_.Activated(); });
}

// QDialog's own reject would close the dialog at once, even during a run. The sequence closes it
// through End, which calls done and so does not come back here.
void TGo::reject() { sequence_.CancelPressed(); }

// The base handler is left out because it would call reject, and a close request would then be
// treated as Esc, which means OK after a finished run.
void TGo::closeEvent(QCloseEvent* event) {
  if (sequence_.CloseRequested())
    event->accept();
  else
    event->ignore();
}

// The move comes first because it needs the old height. Going from a client height of 149 to an
// outer height of 200, current is 179, the window moves up by 10 and the client height becomes
// 170.
void TGo::SetOuterHeight(int outer, bool recentre) {
  if (recentre) {
    const int current = height() + kFrameAllowance;
    move(x(), y() - (outer - current) / 2);
  }
  setFixedHeight(outer - kFrameAllowance);
}

// At zero width the group boxes vanish together with the controls inside them, which leaves the
// space under the log to the button.
void TGo::PlaceButtonBelowLog(int top) {
  button1_->move(button1_->x(), top);
  group_box1_->resize(0, group_box1_->height());
  group_box2_->resize(0, group_box2_->height());
}

void TGo::SetButtonEnabled(bool enabled) { button1_->setEnabled(enabled); }

void TGo::FocusButton() { button1_->setFocus(); }

void TGo::FocusSettings() { sysop_->setFocus(); }

// The indexes count the entries in the order BuildControls added them.
void TGo::SelectListItems(int com_port_index, int baud_index) {
  com_port_->setCurrentIndex(com_port_index);
  baud_->setCurrentIndex(baud_index);
}

SettingsFields TGo::Settings() const {
  SettingsFields fields;
  fields.sysop = sysop_->text().toStdString();
  fields.bbs_name = bbs_name_->text().toStdString();
  fields.location = location_->text().toStdString();
  fields.answer_string = answer_string_->text().toStdString();
  fields.init_string = init_string_->text().toStdString();
  fields.com_port = com_port_->currentText().toStdString();
  fields.baud = baud_->currentText().toStdString();
  return fields;
}

// Only the labels' sizes change, not their places: the archive label has 44 pixels before the name
// at 52, the file label 25 before the one at 265.
void TGo::SetLabelCaptions(std::string_view archive_label, std::string_view file_label) {
  SetCaption(label2_, FromUtf8(file_label));
  SetCaption(label1_, FromUtf8(archive_label));
}

bool TGo::AskYesNo(std::string_view question) { return AskYesNoQuestion(FromUtf8(question)); }

void TGo::End(bool accepted) { done(accepted ? QDialog::Accepted : QDialog::Rejected); }

// appendPlainText starts a new paragraph itself, so the line needs no line break; read-only bars
// the user's typing, not this call.
void TGo::AddLogLine(std::string_view line) { memo_->appendPlainText(FromUtf8(line)); }

void TGo::ShowArchive(std::string_view name) { SetCaption(archive_, FromUtf8(name)); }

void TGo::ShowFile(std::string_view name) { SetCaption(file_name_, FromUtf8(name)); }

void TGo::SetProgress(int percent) { prog_bar_->SetProgress(percent); }

int TGo::Progress() const { return prog_bar_->Progress(); }

// Clicks, Esc and close requests are handled inside this call, so the sequence can be entered
// again while its run is still on the stack.
void TGo::PumpEvents() { QCoreApplication::processEvents(); }

void TGo::ShowMessage(std::string_view text) { ShowMessageBox(FromUtf8(text)); }
