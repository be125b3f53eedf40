/*
 * Tests the setup form: its layout, its defaults, the language lists it preselects, and what
 * happens when Button1 is pressed and the installation may not begin. Each refusal test sets up
 * the directories, fills in the two paths and clicks, then checks that the form is still visible
 * and its TGo dialog hidden. MessageBoxRecorder collects the messages, and a handler set by
 * SetYesNoQuestionHandler answers the questions, so no box waits for a user. The handler is global
 * and is taken out again after the click.
 */
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "board/destination_lock.h"
#include "host/file_system.h"
#include "host/host_path.h"
#include "widgets/qt/directory_edit.h"
#include "board/backup_writer.h"
#include "progress_dialog/ui/progress_dialog.h"
#include "run/go_sequence.h"
#include "setup_dialog/ui/setup_dialog.h"
#include "testing/sample_distribution.h"
#include "testing/test_support.h"
#include "testing/ui_test_support.h"

using testing_support::MessageBoxRecorder;
using testing_support::ScopedTempDir;

class SetupDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    tmp_ = std::make_unique<ScopedTempDir>();
    // Done before the form is built, because the form offers the current directory as the source.
    host::ChangeDirectory(tmp_->path());
    // The default destination lies in the home directory; a board installed there by hand must
    // not change what the dialog preselects.
    qputenv("HOME", QByteArray::fromStdString(tmp_->path()));
    state_ = std::make_unique<InstallState>();
    // Built anew for each test row but not shown, since some tests look at the form before it
    // applies its defaults.
    form_ = std::make_unique<TForm1>(*state_, kStandardUpgradeList);
    messages_ = std::make_unique<MessageBoxRecorder>();
  }
  // No free-space provider is set in these tests, so there is none to take out.
  void cleanup() {
    messages_.reset();
    form_.reset();
    tmp_.reset();
  }

  void controlsSitWhereDesigned_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Panel1") << "Panel1" << QRect(8, 8, 337, 44) << "";
    // Places are relative to the parent, here the panel, so (41, 6) is measured from the panel's
    // corner and not the form's.
    QTest::newRow("Label6") << "Label6" << QRect(41, 6, 251, 34)
                            << "Welcome to the Kelvane for Win95/98/NT\ninstallation program !";
    QTest::newRow("GroupBox3") << "GroupBox3" << QRect(8, 56, 81, 97) << " Action ";
    QTest::newRow("InstallNew") << "InstallNew" << QRect(5, 25, 69, 17) << "Install new";
    QTest::newRow("Upgrade") << "Upgrade" << QRect(5, 43, 60, 17) << "Upgrade";
    QTest::newRow("GroupBox1") << "GroupBox1" << QRect(95, 56, 250, 97) << " Language ";
    QTest::newRow("langDoc") << "langDoc" << QRect(90, 17, 152, 21) << "";
    QTest::newRow("langProg") << "langProg" << QRect(90, 41, 152, 21) << "";
    QTest::newRow("langUser") << "langUser" << QRect(90, 65, 152, 21) << "";
    QTest::newRow("GroupBox2") << "GroupBox2" << QRect(6, 156, 339, 71) << " Pathnames ";
    QTest::newRow("InstFrom") << "InstFrom" << QRect(72, 16, 260, 21) << "";
    QTest::newRow("InstTo") << "InstTo" << QRect(72, 39, 260, 21) << "";
    QTest::newRow("Button1") << "Button1" << QRect(182, 234, 75, 25) << "Go &on!";
    QTest::newRow("Button2") << "Button2" << QRect(262, 234, 75, 25) << "&Quit";
    // Labels are placed by their top-left corner and sized by their caption.
    QTest::newRow("Label1") << "Label1" << QRect(8, 22, 0, 0) << "Documentation";
    QTest::newRow("Label2") << "Label2" << QRect(8, 46, 0, 0) << "Program msgs";
    QTest::newRow("Label3") << "Label3" << QRect(8, 70, 0, 0) << "User languages";
    QTest::newRow("Label4") << "Label4" << QRect(9, 21, 0, 0) << "Install from";
    QTest::newRow("Label5") << "Label5" << QRect(9, 45, 0, 0) << "Install to";
  }
  // Each row is checked as far as its kind of control allows. The caption column is compared for
  // labels, group boxes and buttons; for the panel, lists and path boxes it stays empty and
  // unused.
  void controlsSitWhereDesigned() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, caption);
    auto* widget = form_->findChild<QWidget*>(name);
    QVERIFY(widget);
    // An empty size marks a row whose size depends on the font: Label1 with QRect(8, 22, 0, 0) is
    // checked for its position (8, 22) alone. Label6 has a real size and is checked in full.
    if (place.size().isEmpty())
      QCOMPARE(widget->pos(), place.topLeft());
    else
      QCOMPARE(widget->geometry(), place);
    if (auto* label = qobject_cast<QLabel*>(widget)) QCOMPARE(label->text(), caption);
    if (auto* box = qobject_cast<QGroupBox*>(widget)) {
      QCOMPARE(box->title(), caption);
      QVERIFY(box->font().bold());
    }
    // QAbstractButton covers push buttons and radio buttons alike. The text includes the & of the
    // shortcut key, as in "Go &on!".
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) QCOMPARE(button->text(), caption);
    if (auto* list = qobject_cast<QComboBox*>(widget)) QVERIFY(!list->isEditable());
  }

  void dialogFrameAndFonts() {
    QCOMPARE(form_->windowTitle(), QString("Kelvane installation"));
    QCOMPARE(form_->size(), QSize(353, 263));
    // Equal limits mean that the user cannot resize the dialog, so the fixed places hold.
    QCOMPARE(form_->minimumSize(), form_->maximumSize());
    QVERIFY(form_->windowFlags() & Qt::WindowMinimizeButtonHint);
    // The window can be minimized but has no close button; leaving goes through Quit or Esc.
    QVERIFY(!(form_->windowFlags() & Qt::WindowCloseButtonHint));
    auto* welcome = form_->findChild<QLabel*>("Label6");
    QCOMPARE(welcome->font().family(), QString("Times New Roman"));
    QCOMPARE(welcome->font().pixelSize(), 15);
    QCOMPARE(welcome->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QVERIFY(welcome->alignment() & Qt::AlignHCenter);
    // The group boxes are bold, and their children would inherit that font, so the plain font of
    // label and radio button is checked separately.
    QVERIFY(!form_->findChild<QLabel*>("Label1")->font().bold());
    QVERIFY(!form_->findChild<QRadioButton*>("InstallNew")->font().bold());
    // The default button is the one Enter presses, which other tests rely on.
    QVERIFY(form_->findChild<QPushButton*>("Button1")->isDefault());
    // Choices are made by index in the tests, so the position of an entry is part of what they
    // depend on.
    QCOMPARE(form_->findChild<QComboBox*>("langUser")->itemText(6), QString("Russian + German"));
  }

  void tabOrderFollowsTheGroups() {
    // The order as the user meets it: action, languages, paths, then the two buttons.
    const QStringList order = {"InstallNew", "Upgrade", "langDoc", "langProg", "langUser",
                               "InstFrom",   "InstTo",  "Button1", "Button2"};
    // Each focusable widget stands for the designed control it belongs to (a directory edit
    // box takes the focus in its line edit).
    QStringList chain;
    QWidget* first = form_->findChild<QWidget*>("InstallNew");
    QWidget* widget = first;
    // The focus chain is a ring, so following it from InstallNew comes back there and ends the
    // loop.
    do {
      // Climbs from the widget to the nearest control named in the list; it ends at null for
      // widgets that belong to none of them.
      QWidget* named = widget;
      while (named && !order.contains(named->objectName())) named = named->parentWidget();
      // Widgets the Tab key skips are left out. A directory edit may have several focusable parts
      // in a row; they share one name and are counted once.
      if ((widget->focusPolicy() & Qt::TabFocus) && named && (chain.isEmpty() || chain.last() != named->objectName()))
        chain << named->objectName();
      widget = widget->nextInFocusChain();
    } while (widget != first);
    QCOMPARE(chain, order);
  }

  void defaultsAfterShow() {
    // Set to the first entry on purpose: if show() did not apply the default, "English" would
    // still be selected below.
    form_->findChild<QComboBox*>("langUser")->setCurrentIndex(0);
    form_->show();
    testing_support::SaveScreenshotIfAsked(form_.get(), "setup-dialog");
    QCOMPARE(form_->findChild<QComboBox*>("langDoc")->currentText(), QString("English"));
    QCOMPARE(form_->findChild<QComboBox*>("langProg")->currentText(), QString("English"));
    QCOMPARE(form_->findChild<QComboBox*>("langUser")->currentText(), QString("English + Russian + German"));
    QCOMPARE(form_->findChild<TDirectoryEdit*>("InstFrom")->text(), QString::fromStdString(tmp_->path()));
    // Depends on HOME, which init() has pointed at the temporary directory.
    QCOMPARE(form_->findChild<TDirectoryEdit*>("InstTo")->text(), QString::fromStdString(host::DefaultDestination()));
    QVERIFY(form_->findChild<QRadioButton*>("InstallNew")->isChecked());
    // Focus starts on the Go button, so a user content with the defaults can press Enter straight
    // away.
    QCOMPARE(form_->focusWidget(), form_->findChild<QWidget*>("Button1"));
    // The progress dialog already exists behind the form and must not be visible before the checks
    // have passed.
    QVERIFY(form_->Go() && form_->Go()->isHidden());
  }

  void upgradeGreysTheUserLanguages() {
    form_->show();
    auto* label3 = form_->findChild<QLabel*>("Label3");
    auto* lang_user = form_->findChild<QComboBox*>("langUser");
    // Any entry other than the default will do; it is there to show that greying the list does not
    // change the selection.
    lang_user->setCurrentIndex(5);
    QTest::mouseClick(form_->findChild<QRadioButton*>("Upgrade"), Qt::LeftButton);
    QVERIFY(!label3->isEnabled());
    QVERIFY(!lang_user->isEnabled());
    QCOMPARE(lang_user->currentIndex(), 5);
    QTest::mouseClick(form_->findChild<QRadioButton*>("InstallNew"), Qt::LeftButton);
    QVERIFY(label3->isEnabled());
    QVERIFY(lang_user->isEnabled());
  }

  void upgradePreselectsTheRecordedLanguages() {
    testing_support::MakeDirs(tmp_->Sub("board"));
    // The record of an earlier installation: one line for each list, with several user languages
    // separated by commas. "russian,german" has to select the single entry "Russian + German".
    testing_support::WriteFile(tmp_->Sub("board/setup.sel"), "doc=russian\nmsg=german\nusers=russian,german\n");
    form_->show();
    form_->findChild<TDirectoryEdit*>("InstTo")->setText(QString::fromStdString(tmp_->Sub("board")));
    // The destination is already filled in here, so the click on Upgrade is what makes the form
    // read the record.
    QTest::mouseClick(form_->findChild<QRadioButton*>("Upgrade"), Qt::LeftButton);
    QCOMPARE(form_->findChild<QComboBox*>("langDoc")->currentText(), QString("Russian"));
    QCOMPARE(form_->findChild<QComboBox*>("langProg")->currentText(), QString("German"));
    QCOMPARE(form_->findChild<QComboBox*>("langUser")->currentText(), QString("Russian + German"));
  }

  // Upgrade chosen first, then the folder typed or chosen in the folder browser (which sets the
  // text): the lists follow each destination that holds a record, and stay otherwise.
  void preselectionFollowsTheDestinationWhileUpgradeIsChosen_data() {
    QTest::addColumn<bool>("typed");
    QTest::newRow("typed") << true;
    QTest::newRow("browsed") << false;
  }
  void preselectionFollowsTheDestinationWhileUpgradeIsChosen() {
    QFETCH(bool, typed);
    testing_support::MakeDirs(tmp_->Sub("board"));
    testing_support::WriteFile(tmp_->Sub("board/setup.sel"), "doc=russian\nmsg=german\nusers=russian,german\n");
    // The two records differ in all three lists, so a list that failed to follow the destination
    // would show.
    testing_support::MakeDirs(tmp_->Sub("other"));
    testing_support::WriteFile(tmp_->Sub("other/setup.sel"), "doc=english\nmsg=russian\nusers=english\n");
    form_->show();
    QTest::mouseClick(form_->findChild<QRadioButton*>("Upgrade"), Qt::LeftButton);
    auto* inst_to = form_->findChild<TDirectoryEdit*>("InstTo");
    // Typing changes the text one key at a time, so the form passes through an empty path and many
    // partial ones before the full path is there. Browsing sets it in one step. Both must end with
    // the same selection.
    auto choose = [&](const std::string& folder) {
      if (typed) {
        inst_to->lineEdit()->clear();
        QTest::keyClicks(inst_to->lineEdit(), QString::fromStdString(folder));
      } else {
        inst_to->setText(QString::fromStdString(folder));
      }
    };
    auto selected = [this] {
      return QStringList{form_->findChild<QComboBox*>("langDoc")->currentText(),
                         form_->findChild<QComboBox*>("langProg")->currentText(),
                         form_->findChild<QComboBox*>("langUser")->currentText()};
    };
    choose(tmp_->Sub("board"));
    QCOMPARE(selected(), (QStringList{"Russian", "German", "Russian + German"}));
    choose(tmp_->Sub("other"));
    QCOMPARE(selected(), (QStringList{"English", "Russian", "English"}));
    // This folder does not exist and so has no record: the lists keep what the previous folder
    // gave them instead of falling back to defaults.
    choose(tmp_->Sub("nothing here"));
    QCOMPARE(selected(), (QStringList{"English", "Russian", "English"}));
    // A new installation chooses its own languages, whatever the folder holds.
    QTest::mouseClick(form_->findChild<QRadioButton*>("InstallNew"), Qt::LeftButton);
    // Was Russian until now. The record in "board" says German, so English at the end proves that
    // neither the record nor the earlier value was used.
    form_->findChild<QComboBox*>("langProg")->setCurrentIndex(0);
    choose(tmp_->Sub("board"));
    QCOMPARE(form_->findChild<QComboBox*>("langProg")->currentText(), QString("English"));
  }

  void refusalIsShownAndTheDialogStays() {
    form_->show();
    // The test never makes this directory; a missing source is reported like one that lacks all
    // four archives.
    form_->findChild<TDirectoryEdit*>("InstFrom")->setText(QString::fromStdString(tmp_->Sub("empty")));
    form_->findChild<TDirectoryEdit*>("InstTo")->setText(QString::fromStdString(tmp_->Sub("dest")));
    QTest::mouseClick(form_->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    QCOMPARE(messages_->texts, QStringList{QString::fromStdString("Can't locate installation files.\nMissing from " +
                                                                  tmp_->Sub("empty") +
                                                                  ": KBASE.ZIP, KCTL.ZIP, KDOC.ZIP, KMISC.ZIP")});
    QVERIFY(form_->isVisible());
    QVERIFY(form_->Go()->isHidden());
    // The destination is stored in the state even though the run was refused, so the state alone
    // does not tell whether anything was installed.
    QCOMPARE(state_->DestDir, tmp_->Sub("dest"));
  }

  void newInstallationOverABoardAsksFirstAndNoStops() {
    testing_support::MakeDirs(tmp_->Sub("dist"));
    testing_support::WriteSampleDistribution(tmp_->Sub("dist"));
    testing_support::MakeDirs(tmp_->Sub("board"));
    // The message file is what marks the folder as a board, and its version, 1.50beta2, has to
    // appear in the question.
    testing_support::WriteFile(tmp_->Sub("board/kelvane.msg"), testing_support::MessageFile("1.50beta2", "old"));
    QStringList questions;
    // Records the question and answers No, so anything that changes after the click would have
    // been done against the user's will.
    SetYesNoQuestionHandler([&questions](const QString& text) {
      questions << text;
      return false;
    });
    form_->show();
    form_->findChild<TDirectoryEdit*>("InstFrom")->setText(QString::fromStdString(tmp_->Sub("dist")));
    form_->findChild<TDirectoryEdit*>("InstTo")->setText(QString::fromStdString(tmp_->Sub("board")));
    QTest::mouseClick(form_->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    SetYesNoQuestionHandler({});
    QCOMPARE(questions, QStringList{QString::fromStdString(
                            tmp_->Sub("board") +
                            " holds an installation of Kelvane 1.50beta2.\n"
                            "A new installation replaces its user base, its settings and its control files.\n\n"
                            "Replace this installation?")});
    // Answering No is the user's own choice, so no error message follows it.
    QVERIFY(messages_->texts.isEmpty());
    QVERIFY(form_->isVisible());
    QVERIFY(form_->Go()->isHidden());
    // The board has exactly the one file it started with: the run left no lock, backup or history
    // behind.
    QCOMPARE(testing_support::ListTree(tmp_->Sub("board")), std::vector<std::string>{"kelvane.msg"});
  }

  void aBoardAnotherRunHoldsIsRefusedBeforeTheQuestion() {
    testing_support::MakeDirs(tmp_->Sub("dist"));
    testing_support::WriteSampleDistribution(tmp_->Sub("dist"));
    testing_support::MakeDirs(tmp_->Sub("board"));
    testing_support::WriteFile(tmp_->Sub("board/kelvane.msg"), testing_support::MessageFile("1.50beta2", "old"));
    DestinationLock other_run;
    // kHeld means that the caller now holds the lock. other_run lives until the test ends, so the
    // destination is taken throughout the click.
    QCOMPARE(other_run.Acquire(tmp_->Sub("board")), DestinationLock::Result::kHeld);
    QStringList questions;
    // Answers Yes, so a question asked too early would be recorded and let the run go on; an empty
    // list proves that the lock is tried first.
    SetYesNoQuestionHandler([&questions](const QString& text) {
      questions << text;
      return true;
    });
    form_->show();
    form_->findChild<TDirectoryEdit*>("InstFrom")->setText(QString::fromStdString(tmp_->Sub("dist")));
    form_->findChild<TDirectoryEdit*>("InstTo")->setText(QString::fromStdString(tmp_->Sub("board")));
    QTest::mouseClick(form_->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    SetYesNoQuestionHandler({});
    QCOMPARE(messages_->texts, QStringList{QString::fromStdString(DestinationBusyText(tmp_->Sub("board")))});
    QVERIFY(questions.isEmpty());
    QVERIFY(form_->isVisible());
    QVERIFY(form_->Go()->isHidden());
  }

  // A board that an upgrade killed before its end left half-changed is refused, and the dialog
  // offers its rollback.
  void halfChangedBoardIsRefusedAndItsRollbackOffered() {
    testing_support::MakeDirs(tmp_->Sub("dist"));
    testing_support::WriteSampleDistribution(tmp_->Sub("dist"));
    const std::string board = tmp_->Sub("board");
    testing_support::MakeDirs(board);
    // Makes the folder an old board as in the overwrite test, so an overwrite question would be
    // due if the half-changed state were not found first.
    testing_support::WriteFile(board + "/kelvane.msg", testing_support::MessageFile("1.50beta2", "old"));
    testing_support::WriteFile(board + "/KELVANE.CTL", "old control\r\n");
    {
      // Plays the upgrade that died: it starts a backup, keeps one file, changes it and goes out
      // of scope with no step that would mark the run as complete.
      BackupWriter killed;
      QVERIFY(killed.Start(board, BackupKind::kUpgrade, "1.50", tmp_->Sub("dist"), "2026-12-16 10:00:00"));
      // The old file is kept before it is touched. The checksum given is that of the content about
      // to be written, so it must be made from the same bytes as KELVANE.NEW below.
      QVERIFY(killed.KeepBeforeChange(board + "/KELVANE.CTL", ChecksumOfBytes("new control\r\n")));
      testing_support::WriteFile(board + "/KELVANE.NEW", "new control\r\n");
      // The new content takes the place of the old under the same name, so the old text now exists
      // only in the backup.
      QVERIFY(std::rename((board + "/KELVANE.NEW").c_str(), (board + "/KELVANE.CTL").c_str()) == 0);
    }
    QStringList questions;
    SetYesNoQuestionHandler([&questions](const QString& text) {
      questions << text;
      return true;
    });
    form_->show();
    form_->findChild<TDirectoryEdit*>("InstFrom")->setText(QString::fromStdString(tmp_->Sub("dist")));
    form_->findChild<TDirectoryEdit*>("InstTo")->setText(QString::fromStdString(board));
    QTest::mouseClick(form_->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    SetYesNoQuestionHandler({});
    // The half-changed board is found under the lock before the board is read: no overwrite question.
    QCOMPARE(questions, QStringList{QStringLiteral("Restore the installation now?")});
    // The first box refuses the run and names the command that would restore the board; the second
    // reports the outcome of the rollback accepted here.
    QCOMPARE(messages_->texts.size(), 2);
    QVERIFY(messages_->texts.first().startsWith(QString::fromStdString("The last run on " + board + ", the upgrade")));
    QVERIFY(messages_->texts.first().contains(QString::fromStdString("setup --unattended --rollback --to " + board)));
    QVERIFY2(messages_->texts.last().startsWith("Rollback completed"), qPrintable(messages_->texts.last()));
    // The kept content is back, byte for byte.
    QCOMPARE(testing_support::ReadFile(board + "/KELVANE.CTL"), std::optional<std::string>("old control\r\n"));
    // Restoring does not continue into an installation: the form waits for the user to press Go
    // again.
    QVERIFY(form_->isVisible());
    QVERIFY(form_->Go()->isHidden());
  }

  void emptyDestinationDoesNothingVisible() {
    form_->show();
    form_->findChild<TDirectoryEdit*>("InstTo")->setText("");
    // Enter reaches Button1 as the default button, so this is an attempt to start with no
    // destination. It is dropped without a message.
    QTest::keyClick(form_.get(), Qt::Key_Return);
    QVERIFY(messages_->texts.isEmpty());
    QVERIFY(form_->isVisible());
  }

  void quitAndEscCloseTheDialog() {
    // The same form is closed and shown again for the second way out, so it must survive being
    // ended once. The spy is made anew in each round and counts from zero.
    for (bool by_escape : {false, true}) {
      form_->show();
      QSignalSpy finished(form_.get(), &QDialog::finished);
      if (by_escape)
        QTest::keyClick(form_.get(), Qt::Key_Escape);
      else
        QTest::mouseClick(form_->findChild<QPushButton*>("Button2"), Qt::LeftButton);
      QCOMPARE(finished.count(), 1);
      QVERIFY(form_->isHidden());
    }
  }

  // Go's checks let the dialog's events run: a Quit pressed meanwhile ends the dialog once they
  // have run, with nothing installed and the destination free for another run.
  void quitDuringTheChecksEndsTheDialogAfterThem() {
    testing_support::MakeDirs(tmp_->Sub("dist"));
    testing_support::WriteSampleDistribution(tmp_->Sub("dist"));
    form_->show();
    form_->findChild<TDirectoryEdit*>("InstFrom")->setText(QString::fromStdString(tmp_->Sub("dist")));
    form_->findChild<TDirectoryEdit*>("InstTo")->setText(QString::fromStdString(tmp_->Sub("dest")));
    QSignalSpy finished(form_.get(), &QDialog::finished);
    int quits_during_checks = 0;
    // A timer of 0 ms fires when events are next processed, which here happens inside the click on
    // Button1, while the checks are running. Setting it before that click is what places the Quit
    // in the middle of them.
    QTimer::singleShot(0, form_.get(), [&] {
      QTest::mouseClick(form_->findChild<QPushButton*>("Button2"), Qt::LeftButton);
      // Adds 1 if the dialog has not finished right after Quit was pressed, which shows that the
      // request was put off until the checks are over.
      quits_during_checks += finished.isEmpty();
    });
    QTest::mouseClick(form_->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    // Zero would mean that the timer never fired during the checks, or that Quit ended the dialog
    // at once.
    QCOMPARE(quits_during_checks, 1);
    QCOMPARE(finished.count(), 1);
    // The signal's argument is the result code: the waiting Quit wins over checks that could
    // otherwise have led on to the installation.
    QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
    QVERIFY(form_->Go()->isHidden());
    QVERIFY(!std::filesystem::exists(tmp_->Sub("dest/KELVANE.CTL")));
    DestinationLock after;
    // A fresh lock can be taken, so the run that was given up has released its own.
    QCOMPARE(after.Acquire(tmp_->Sub("dest")), DestinationLock::Result::kHeld);
  }

 private:
  // The form is declared after the state it was built on and is therefore destroyed before it,
  // even without cleanup().
  std::unique_ptr<ScopedTempDir> tmp_;
  std::unique_ptr<InstallState> state_;
  std::unique_ptr<TForm1> form_;
  std::unique_ptr<MessageBoxRecorder> messages_;
};

// Supplies main() with the application object that widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(SetupDialogTest)
#include "setup_dialog_test.moc"
