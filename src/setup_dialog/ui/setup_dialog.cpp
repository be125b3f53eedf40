/*
 * Shows the setup choices in a Qt window of fixed size and starts the run from it. BuildControls
 * places the widgets and connects their signals, FormShow fills in the defaults, and a change of
 * action or destination ends in PreselectRecordedLanguages. Button1Click copies the choices and
 * runs the checks while events are still handled, then either returns to the dialog or hides it
 * and runs the progress dialog modally. checking_ and quit_after_checks_ tie the two buttons
 * together, since both can be clicked while the checks run.
 */
#include "setup_dialog/ui/setup_dialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>

#include "installation/languages.h"
#include "installation/user_languages.h"
#include "host/file_system.h"
#include "host/host_path.h"
#include "widgets/qt/control_placement.h"
#include "widgets/qt/design_font.h"
#include "widgets/qt/directory_edit.h"
#include "widgets/qt/message_box.h"
#include "widgets/qt/text_fit.h"
#include "board/recorded_choices.h"
#include "progress/temp_dir.h"
#include "progress_dialog/ui/progress_dialog.h"
#include "run/go_sequence.h"
#include "setup_dialog/rollback_offer.h"

namespace {

QComboBox* PlaceList(QWidget* parent, const char* name, int left, int top, const QStringList& items) {
  auto* list = Place(new QComboBox(parent), name, left, top, 152, 21);
  list->addItems(items);
  return list;
}

// Group box captions are bold; what the boxes hold keeps the normal weight.
QGroupBox* PlaceGroupBox(QWidget* parent, const char* name, const char* caption, int left, int top, int width,
                         int height) {
  auto* box = Place(new QGroupBox(QString::fromUtf8(caption), parent), name, left, top, width, height);
  QFont bold = box->font();
  bold.setBold(true);
  box->setFont(bold);
  return box;
}

// A Qt child takes its parent's font where it has set none of its own, so the caption's bold would
// spread to the controls. Call this after the children are made, because findChildren sees only
// those that exist by then.
void UnboldChildren(QGroupBox* box) {
  for (QWidget* child : box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    QFont normal = child->font();
    normal.setBold(false);
    child->setFont(normal);
  }
}

// The length is passed along because a string_view need not end in a null character.
QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The names of the languages a list offers, in its order.
template <std::size_t N>
QStringList LanguageItems(const std::array<Language, N>& languages) {
  QStringList items;
  for (const Language language : languages) items.append(FromUtf8(NamesOf(language).name));
  return items;
}

// Paths use Qt's file-name encoding, whereas messages are UTF-8. The two functions are a pair: a
// path shown with one must be read back with the other.
QString FromHostPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string ToHostPath(const QString& text) { return QFile::encodeName(text).toStdString(); }

}  // namespace

// With CustomizeWindowHint the title bar gets only the parts named here, a title and a minimize
// button, and so no close button.
TForm1::TForm1(InstallState& state, UpgradeList upgrade_list, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint),
      state_(state),
      upgrade_list_(upgrade_list) {
  setWindowTitle(QStringLiteral("Kelvane installation"));
  setObjectName(QStringLiteral("Form1"));
  setFixedSize(353, 263);
  SetDesignFont(this);
  BuildControls();
  // Without a primary screen the position is left to the window system. On a free area of 1920 by
  // 1040 at 0,0 the centres are 959,519 and 176,131, so the window goes to 783,388.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  // The dialog is the parent, so Qt deletes the progress dialog along with it.
  go_ = new TGo(state_, upgrade_list, this);
}

void TForm1::BuildControls() {
  auto* panel = Place(new QFrame(this), "Panel1", 8, 8, 337, 44);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  auto* welcome = Place(new QLabel(QStringLiteral("Welcome to the Kelvane for Win95/98/NT\ninstallation program !"), panel),
                        "Label6", 41, 6, 251, 34);
  welcome->setAlignment(Qt::AlignCenter);
  QFont welcome_font(QStringLiteral("Times New Roman"));
  welcome_font.setPixelSize(15);
  welcome->setFont(welcome_font);
  FitLabelCaption(welcome);
  QPalette blue = welcome->palette();
  blue.setColor(QPalette::WindowText, Qt::blue);
  welcome->setPalette(blue);

  QGroupBox* action = PlaceGroupBox(this, "GroupBox3", " Action ", 8, 56, 81, 97);
  install_new_ = Place(new QRadioButton(QStringLiteral("Install new"), action), "InstallNew", 5, 25, 69, 17);
  install_new_->setChecked(true);
  upgrade_ = Place(new QRadioButton(QStringLiteral("Upgrade"), action), "Upgrade", 5, 43, 60, 17);
  // The bold goes before the captions are fitted, so that they are fitted in the font they are
  // shown in.
  UnboldChildren(action);
  for (QRadioButton* button : {install_new_, upgrade_}) FitRadioCaption(button);

  QGroupBox* language = PlaceGroupBox(this, "GroupBox1", " Language ", 95, 56, 250, 97);
  PlaceLabel(language, "Label1", "Documentation", 8, 22);
  lang_doc_ = PlaceList(language, "langDoc", 90, 17, LanguageItems(kDocLanguages));
  PlaceLabel(language, "Label2", "Program msgs", 8, 46);
  lang_prog_ = PlaceList(language, "langProg", 90, 41, LanguageItems(kMsgLanguages));
  label3_ = PlaceLabel(language, "Label3", "User languages", 8, 70);
  QStringList user_language_sets;
  for (const UserLanguageSet& set : kUserLanguageSets)
    user_language_sets.append(FromUtf8(set.name));
  lang_user_ = PlaceList(language, "langUser", 90, 65, user_language_sets);
  UnboldChildren(language);
  for (QComboBox* list : {lang_doc_, lang_prog_, lang_user_}) FitListItems(list);

  QGroupBox* paths = PlaceGroupBox(this, "GroupBox2", " Pathnames ", 6, 156, 339, 71);
  PlaceLabel(paths, "Label4", "Install from", 9, 21);
  inst_from_ = Place(new TDirectoryEdit(QStringLiteral("Select directory"), paths), "InstFrom", 72, 16, 260, 21);
  PlaceLabel(paths, "Label5", "Install to", 9, 45);
  inst_to_ = Place(new TDirectoryEdit(QString(), paths), "InstTo", 72, 39, 260, 21);
  inst_to_->setText(FromHostPath(host::DefaultDestination()));
  UnboldChildren(paths);

  button1_ = Place(new QPushButton(QStringLiteral("Go &on!"), this), "Button1", 182, 234, 75, 25);
  button1_->setDefault(true);
  button2_ = Place(new QPushButton(QStringLiteral("&Quit"), this), "Button2", 262, 234, 75, 25);

  QWidget* order[] = {install_new_, upgrade_, lang_doc_, lang_prog_, lang_user_, inst_from_, inst_to_, button1_, button2_};
  // Each call links one neighbour to the next, so nine widgets take eight calls. A new control
  // needs its place in the array above.
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  // The signals are connected last, so setChecked and setText above do not call the slots on a
  // half-built dialog. One button's toggled is enough: the two share a parent and exclude each
  // other, so either choice toggles it.
  connect(install_new_, &QRadioButton::toggled, this, &TForm1::InstallNewClick);
  // The order Upgrade, then the folder is the one the layout invites: the choice follows the folder.
  connect(inst_to_, &TDirectoryEdit::textChanged, this, &TForm1::PreselectRecordedLanguages);
  connect(button1_, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(button2_, &QPushButton::clicked, this, &TForm1::Button2Click);
}

void TForm1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, such as a restore after minimizing.
  // Skipping them keeps the user's choices from being reset to the defaults.
  if (!event->spontaneous()) FormShow();
}

// Leaves the action and the destination alone; those were set when the controls were built.
void TForm1::FormShow() {
  lang_doc_->setCurrentIndex(0);
  lang_prog_->setCurrentIndex(0);
  lang_user_->setCurrentIndex(kDefaultUserLanguageSet);
  inst_from_->setText(FromHostPath(host::CurrentDirectory()));
  button1_->setFocus();
}

void TForm1::InstallNewClick() {
  label3_->setEnabled(install_new_->isChecked());
  lang_user_->setEnabled(install_new_->isChecked());
  PreselectRecordedLanguages();
}

void TForm1::PreselectRecordedLanguages() {
  // Going back to Install new does not undo a preselection: languages taken from a record stay
  // selected.
  if (install_new_->isChecked()) return;
  // An upgrade keeps the languages the installation was made with.
  const auto record = ReadRecordedChoices(ToHostPath(inst_to_->text()));
  // A folder without a record, such as a half-typed path, leaves the lists as they are.
  if (!record) return;
  lang_doc_->setCurrentIndex(DocLanguageIndex(record->doc_language));
  lang_prog_->setCurrentIndex(MsgLanguageIndex(record->msg_language));
  lang_user_->setCurrentIndex(UserLanguagesIndex(record->english, record->russian, record->german));
}

void TForm1::Button1Click() {
  // Events are handled during the checks, so a second click can arrive inside the first. It would
  // start another sequence on the same state_ and lock_.
  if (checking_) return;
  SetupChoices choices;
  choices.inst_to = ToHostPath(inst_to_->text());
  choices.inst_from = ToHostPath(inst_from_->text());
  choices.upgrade = upgrade_->isChecked();
  choices.lang_doc_index = lang_doc_->currentIndex();
  choices.lang_prog_index = lang_prog_->currentIndex();
  choices.lang_user_index = lang_user_->currentIndex();
  choices.upgrade_list = upgrade_list_;
  const auto show_message = [](std::string_view text) { ShowMessageBox(FromUtf8(text)); };
  const auto ask_question = [](std::string_view text) { return AskYesNoQuestion(FromUtf8(text)); };
  GoInteraction interaction;
  // Lets the window repaint and take clicks during the checks, which is why checking_ has to be
  // set around the call.
  interaction.pump_events = [] { QCoreApplication::processEvents(); };
  checking_ = true;
  const GoOutcome outcome = RunGoSequence(choices, state_, active_messages_, lock_, show_message, ask_question,
                                          /*report_empty_destination=*/false, /*create_destination=*/true,
                                          /*room=*/nullptr, interaction);
  checking_ = false;
  // A Quit pressed during the checks outweighs their outcome, even kReady. The lock may be held by
  // then, so it is released before the dialog closes.
  if (quit_after_checks_) {
    lock_.Release();
    done(QDialog::Rejected);
    return;
  }
  if (outcome != GoOutcome::kReady) {
    // Needs a destination to look at. Without a retry question, a rollback that meets files in use
    // shows their list and ends.
    if (!state_.DestDir.str().empty()) OfferRollback(state_.DestDir.str(), lock_, ask_question, show_message);
    return;
  }

  hide();
  // exec() returns when the progress dialog closes. The lock is kept through AbortInstallation as
  // well, so that no other run takes the board before that is finished.
  if (go_->exec() != QDialog::Accepted) AbortInstallation(state_, show_message);
  lock_.Release();
  // Accepted says that a run was started, not that it succeeded: an aborted one ends here too.
  done(QDialog::Accepted);
}

// Closing at once would end the dialog while RunGoSequence is still working further up the call
// stack, so the wish is only noted and Button1Click acts on it.
void TForm1::Button2Click() {
  if (checking_)
    quit_after_checks_ = true;
  else
    done(QDialog::Rejected);
}

// QDialog's own reject would close straight away, even in the middle of the checks.
void TForm1::reject() { Button2Click(); }
