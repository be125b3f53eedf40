/*
 * Runs the installation inside a modal dialog and acts as the view the run reports to. The first
 * show queues FormShow, which carries out the run and then leaves the dialog in a failed, settings
 * or finished phase. On a new installation Button1Click stores the form's values and completes the
 * control file, so the record opened in FormShow is closed there or in closeEvent. The run works
 * on the dialog's own thread and pumps events, so input can arrive in the middle of it; phase_
 * decides what OK, Esc and close requests may do.
 */
#include "progress/ui/progress_dialog.h"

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
#include "host/text_encoding.h"
#include "widgets/control_placement.h"
#include "widgets/design_font.h"
#include "widgets/gauge.h"
#include "widgets/message_box.h"
#include "widgets/text_fit.h"
#include "progress/run_sequence.h"

namespace {

// Outer heights, frame included: SetOuterHeight takes off kFrameAllowance, so 176 gives a client
// height of 146, which ends just where GroupBox1 begins and keeps the settings out of sight.
constexpr int kRunningHeight = 176;
constexpr int kSettingsHeight = 358;
constexpr int kUpgradeFinishedHeight = 210;
constexpr int kUpgradeButtonTop = 152;

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QLineEdit* PlaceEdit(QWidget* parent, const char* name, std::string_view text, int left, int top, int width) {
  auto* edit = Place(new QLineEdit(FromUtf8(text), parent), name, left, top, width, 21);
  return edit;
}

// A label does not grow with its text by itself, so without adjustSize a longer name would be cut
// off.
void SetCaption(QLabel* label, const QString& caption) {
  label->setText(caption);
  label->adjustSize();
}

std::string ToCp866(const QString& text) { return Utf8ToCp866(text.toStdString()); }

}  // namespace

TGo::TGo(InstallState& state, UpgradeList upgrade_list, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      state_(state),
      upgrade_list_(upgrade_list) {
  setObjectName(QStringLiteral("Go"));
  setWindowTitle(QStringLiteral("Installation progress"));
  // Closing this dialog must not count as closing the application's last window.
  setAttribute(Qt::WA_QuitOnClose, false);
  setFixedSize(377, 149);
  SetDesignFont(this);
  BuildControls();
}

TGo::~TGo() = default;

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
  // Ports are added from 1 upwards, so port n sits at index n - 1; FormShow relies on this when it
  // selects the default.
  for (int port = 1; port <= kComPortCount; ++port) com_port_->addItem(QString::fromStdString(ComPortName(port)));
  baud_ = Place(new QComboBox(group_box2_), "Baud", 80, 33, 54, 21);
  for (std::string_view rate : kBaudRates) baud_->addItem(FromUtf8(rate));
  FitListItems(com_port_);
  FitListItems(baud_);
  init_string_ = PlaceEdit(group_box2_, "InitString", kDefaultInitString, 215, 13, 140);
  answer_string_ = PlaceEdit(group_box2_, "AnswerString", kDefaultAnswerString, 215, 33, 140);

  button1_ = Place(new QPushButton(QStringLiteral("&OK"), this), "Button1", 164, 300, 75, 25);
  button1_->setDefault(true);
  // Stays disabled until FormShow has finished the run.
  button1_->setEnabled(false);

  QWidget* order[] = {memo_, sysop_, bbs_name_, location_, com_port_, baud_, init_string_, answer_string_, button1_};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  connect(button1_, &QPushButton::clicked, this, &TGo::Button1Click);
}

void TGo::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (run_flag_) return;
  // Set before the run is queued, so a second show event cannot queue another one.
  run_flag_ = true;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QPoint centre = screen->availableGeometry().center();
    move(centre.x() - width() / 2, centre.y() - (height() + kFrameAllowance) / 2);
  }
  // The run starts once the dialog is on screen and its modal loop waits.
  QTimer::singleShot(0, this, &TGo::FormShow);
}

void TGo::FormShow() {
  SetOuterHeight(kRunningHeight, /*recentre=*/false);
  phase_ = Phase::kRunning;
  // Held in a member because a new installation finishes its record after this function has
  // returned.
  record_ = std::make_unique<RecordedRun>(state_, BackupOptions{});
  const RunOutcome outcome = record_->Run(*this, upgrade_list_);
  // A new installation that unpacked is not complete yet: its record stays open until the control
  // file is written or the form is closed. An upgrade, or a run that stopped, is recorded here.
  if (outcome != RunOutcome::kUnpacked || state_.Upgrade) FinishRecord(outcome == RunOutcome::kUnpacked);
  // Offered after the record is finished, while phase_ is still kRunning, so close requests remain
  // blocked during the question and the rollback.
  if (outcome != RunOutcome::kUnpacked) OfferRollback();
  button1_->setEnabled(true);
  if (outcome == RunOutcome::kFailed) {
    // The log ends with the error; OK, now in view, ends the dialog.
    ShowButtonBelowLog();
    button1_->setFocus();
    phase_ = Phase::kFailed;
    return;
  }
  sysop_->setFocus();
  if (!state_.Upgrade) {
    com_port_->setCurrentIndex(kDefaultComPort - 1);
    baud_->setCurrentIndex(static_cast<int>(kDefaultBaudRate));
    SetOuterHeight(kSettingsHeight, /*recentre=*/true);
    prog_bar_->SetProgress(0);
    phase_ = Phase::kSettings;
  } else {
    ShowButtonBelowLog();
    phase_ = Phase::kFinished;
  }
}

void TGo::ShowButtonBelowLog() {
  SetOuterHeight(kUpgradeFinishedHeight, /*recentre=*/true);
  button1_->move(button1_->x(), kUpgradeButtonTop);
  // The button now lies at 152, inside the area GroupBox1 covers (146 to 227), so both boxes are
  // narrowed to nothing rather than left over it.
  group_box1_->resize(0, group_box1_->height());
  group_box2_->resize(0, group_box2_->height());
}

// The same click means different things by phase; reject() also comes through here, so the busy
// phases must fall to the default and do nothing.
void TGo::Button1Click() {
  switch (phase_) {
    case Phase::kFailed:
      done(QDialog::Rejected);
      return;
    case Phase::kFinished:
      accept();
      return;
    case Phase::kSettings:
      break;
    default:
      return;
  }
  SettingsChoices choices;
  // The edits hold Unicode, while the settings are stored in code page 866.
  choices.sysop = ToCp866(sysop_->text());
  choices.bbs_name = ToCp866(bbs_name_->text());
  choices.location = ToCp866(location_->text());
  choices.answer_string = ToCp866(answer_string_->text());
  choices.init_string = ToCp866(init_string_->text());
  choices.com_port = ToCp866(com_port_->currentText());
  choices.baud = ToCp866(baud_->currentText());
  StoreSettings(choices, state_);

  SetCaption(archive_, QString());
  SetCaption(file_name_, QString());
  SetCaption(label2_, QString());
  SetCaption(label1_, QStringLiteral("Updating CTL files ..."));
  button1_->setEnabled(false);
  // Set before the writing starts, because the view it is given can pump events, and a second OK
  // or a close request must find the dialog busy.
  phase_ = Phase::kWriting;
  const bool written = CompleteNewInstallation(state_, *this);
  FinishRecord(written);
  if (written) {
    accept();
    return;
  }
  // The installation did not complete: as after a failed run, the log ends with why, the
  // settings form goes out of sight, and OK ends with the cancel result.
  ShowButtonBelowLog();
  button1_->setEnabled(true);
  button1_->setFocus();
  phase_ = Phase::kFailed;
}

// The first result stands: later calls, such as closing the dialog after a finished upgrade,
// change nothing. Before the run has begun there is no record to finish.
void TGo::FinishRecord(bool completed) {
  if (recorded_ || !record_) return;
  recorded_ = true;
  record_->Finish(completed, *this);
}

void TGo::OfferRollback() {
  if (!record_ || !record_->CanRollBack()) return;
  if (!AskYesNoQuestion(QStringLiteral("Restore the installation as it was before this upgrade?"))) return;
  RollBackFailedUpgrade(state_.DestDir.str(), *this);
}

// With the settings form showing, Esc therefore stores the settings just as OK does; it does not
// cancel.
void TGo::reject() {
  if (phase_ == Phase::kFailed)
    done(QDialog::Rejected);
  else if (!Busy())
    Button1Click();
}

// The base class handler is not called: it would go through reject(), which on the settings form
// acts as OK instead of cancelling.
void TGo::closeEvent(QCloseEvent* event) {
  if (Busy()) {
    event->ignore();
    return;
  }
  // The settings form closed without OK: the control file was never written.
  FinishRecord(false);
  event->accept();
  done(QDialog::Rejected);
}

// Going from 176 to 358 moves the window up by (358 - 176) / 2 = 91, so its middle stays put;
// going from 358 down to 210 gives -74 and moves it down. The move comes first because it needs
// the old height.
void TGo::SetOuterHeight(int outer, bool recentre) {
  if (recentre) {
    const int current = height() + kFrameAllowance;
    move(x(), y() - (outer - current) / 2);
  }
  setFixedHeight(outer - kFrameAllowance);
}

void TGo::AddLogLine(std::string_view line) { memo_->appendPlainText(FromUtf8(line)); }

void TGo::ShowArchive(std::string_view name) { SetCaption(archive_, FromUtf8(name)); }

void TGo::ShowFile(std::string_view name) { SetCaption(file_name_, FromUtf8(name)); }

void TGo::SetProgress(int percent) { prog_bar_->SetProgress(percent); }

int TGo::Progress() const { return prog_bar_->Progress(); }

// Keeps the window painted during the run, and also delivers clicks and close requests, which is
// why the handlers check the phase.
void TGo::PumpEvents() { QCoreApplication::processEvents(); }

void TGo::ShowMessage(std::string_view text) { ShowMessageBox(FromUtf8(text)); }
