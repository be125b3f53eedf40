/*
 * Tests the progress dialog by itself, without the setup form in front of it. Prepare() runs the
 * same checks the setup dialog would and builds the dialog on the state they leave; Start() also
 * shows it and waits until the run stops for the user. The run begins when the dialog is first
 * activated, so damaged archives, question handlers and interruptions have to be in place before
 * that. ObservedGo records how the dialog looked while it was busy, which can no longer be seen
 * once a test regains control.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <memory>
#include <optional>

#include "host/file_system.h"
#include "host/text_encoding.h"
#include "widgets/qt/gauge.h"
#include "progress_dialog/ui/progress_dialog.h"
#include "run/go_sequence.h"
#include "testing/sample_distribution.h"
#include "testing/test_support.h"
#include "testing/tree_state.h"
#include "testing/ui_test_support.h"

using testing_support::MessageBoxRecorder;
using testing_support::ScopedTempDir;
using Phase = TGo::Phase;

namespace {

// In the order ShownControls() reports them; the expected lists in the tests follow the same
// order.
const char* const kControls[] = {"Memo1", "Label1", "Label2", "ProgBar", "GroupBox1", "GroupBox2", "Button1"};

// The designed controls that lie, at least in part, inside the dialog's client area.
QStringList ShownControls(const QWidget* dialog) {
  QStringList shown;
  for (const char* name : kControls) {
    const QWidget* control = dialog->findChild<QWidget*>(name);
    // Goes by geometry, not by isVisible(): the dialog reveals controls by growing, so a control
    // below its bottom edge does not count. A label whose text was cleared has no width and drops
    // out too.
    if (control->width() > 0 && control->geometry().intersects(dialog->rect())) shown << name;
  }
  return shown;
}

// Notes how the dialog looks while the run works, and can try to end it meanwhile.
class ObservedGo : public TGo {
 public:
  using TGo::TGo;

  // Called during the run as an archive is announced. The base class acts first, so that the
  // measurements show the dialog with the new name in it.
  void ShowArchive(std::string_view name) override {
    TGo::ShowArchive(name);
    // The optional doubles as the "already noted" flag: the first archive is measured and later
    // ones leave the notes, and the single interruption from here, as they are.
    if (running_shown) return;
    running_shown = ShownControls(this);
    running_height = height();
    running_top = y();
    testing_support::SaveScreenshotIfAsked(this, "progress-running");
    if (interrupt_while_busy) Interrupt();
  }
  // The dialog calls this while it works, which gives the test a look inside the writing phase.
  // Calls in other phases pass straight through to the base class.
  void PumpEvents() override {
    TGo::PumpEvents();
    if (phase() != Phase::kWriting) return;
    ++writing_pumps;
    // Sticky: one pump with the button enabled is enough to leave the flag set until the test
    // reads it.
    button_enabled_while_writing |= findChild<QPushButton*>("Button1")->isEnabled();
    if (interrupt_while_busy) Interrupt();
  }

  // Has to be set between Prepare() and show(), before the run can begin.
  bool interrupt_while_busy = false;
  std::optional<QStringList> running_shown;
  int running_height = 0;
  int running_top = 0;
  // Shows that the writing phase was really observed; with no pumps, button_enabled_while_writing
  // would be false without meaning anything.
  int writing_pumps = 0;
  bool button_enabled_while_writing = false;

 private:
  // Tries the three ways a user could end the dialog: Esc, Enter and closing the window.
  void Interrupt() {
    QTest::keyClick(this, Qt::Key_Escape);
    QTest::keyClick(this, Qt::Key_Return);
    close();
  }
};

}  // namespace

class ProgressDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // No dialog is built here, because some tests first damage an archive or set a handler. They
  // call Prepare() or Start() when the scene is ready.
  void init() {
    tmp_ = std::make_unique<ScopedTempDir>();
    testing_support::MakeDirs(tmp_->Sub("dist"));
    testing_support::WriteSampleDistribution(tmp_->Sub("dist"));
    host::SetFreeSpaceProvider([](std::string_view) { return std::uint64_t{1} << 40; });
    messages_ = std::make_unique<MessageBoxRecorder>();
    state_ = std::make_unique<InstallState>();
  }
  void cleanup() {
    go_.reset();
    // One test object serves all the tests, so the lock would stay held into the next one. It is
    // released before the directory it belongs to is removed.
    lock_.Release();
    messages_.reset();
    host::SetFreeSpaceProvider({});
    tmp_.reset();
  }

  // The run is tied to activation, and hiding and showing the dialog activates it again. An
  // unchanged log proves that no second run was started.
  void runsOnceAtTheFirstActivation() {
    Start(/*upgrade=*/false);
    const QString log = Memo()->toPlainText();
    QVERIFY(log.startsWith("Installation started.\nUnpacking KBASE.ZIP ...\n"));
    QCOMPARE(log.count("Unpack finished."), 1);
    go_->hide();
    go_->show();
    QCoreApplication::processEvents();
    QCOMPARE(Memo()->toPlainText(), log);
    QCOMPARE(go_->phase(), Phase::kSettings);
  }

  void runningStateShowsTheLogAndTheGauge() {
    Start(/*upgrade=*/false);
    // 176 is the outer height the two other states are measured from; kFrameAllowance stands for
    // the window frame that height() leaves out.
    QCOMPARE(go_->running_height + TGo::kFrameAllowance, 176);
    QCOMPARE(*go_->running_shown, (QStringList{"Memo1", "Label1", "Label2", "ProgBar"}));
  }

  void settingsStateShowsTheFormCentred() {
    Start(/*upgrade=*/false);
    testing_support::SaveScreenshotIfAsked(go_.get(), "progress-settings");
    QCOMPARE(go_->height() + TGo::kFrameAllowance, 358);
    // The dialog grows evenly to both sides: (358 - 176) / 2 = 91, so its top moves up by 91
    // pixels.
    QCOMPARE(go_->y(), go_->running_top - 91);
    QCOMPARE(ShownControls(go_.get()), QStringList(std::begin(kControls), std::end(kControls)));
    QCOMPARE(Combo("ComPort")->currentText(), QString("COM2"));
    QCOMPARE(Combo("Baud")->currentText(), QString("19200"));
    // The gauge is back at 0 here, after unpacking and before the control file is written.
    QCOMPARE(go_->findChild<TGauge*>("ProgBar")->Progress(), 0);
    // The first field to fill in has the focus, so the user can type at once.
    QCOMPARE(go_->focusWidget(), go_->findChild<QWidget*>("SysOp"));
    QCOMPARE(Edit("SysOp")->text(), QString("Orrin Valecroft"));
    QCOMPARE(Edit("InitString")->text(), QString("ATZ|"));
    QVERIFY(Memo()->isReadOnly());
  }

  void upgradeStateShowsTheButtonOnly() {
    Start(/*upgrade=*/true);
    testing_support::SaveScreenshotIfAsked(go_.get(), "progress-upgrade-finished");
    QCOMPARE(go_->phase(), Phase::kFinished);
    QCOMPARE(go_->height() + TGo::kFrameAllowance, 210);
    // Growing from 176 to 210 moves the top up by (210 - 176) / 2 = 17 pixels.
    QCOMPARE(go_->y(), go_->running_top - 17);
    QCOMPARE(go_->findChild<QWidget*>("Button1")->pos(), QPoint(164, 152));
    // Both group boxes stay outside: an upgrade asks for no settings.
    QCOMPARE(ShownControls(go_.get()), (QStringList{"Memo1", "Label1", "Label2", "ProgBar", "Button1"}));
    QVERIFY(Memo()->toPlainText().endsWith("Unpack finished.\nUpdating CTL files ..."));
    // The last archive's files were all handled; the run's marker beside them is no member.
    QCOMPARE(go_->findChild<TGauge*>("ProgBar")->Progress(), 100);
    QSignalSpy finished(go_.get(), &QDialog::finished);
    QTest::keyClick(go_.get(), Qt::Key_Return);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(go_->result(), int(QDialog::Accepted));
    // The name is stored when settings are accepted, so an empty one shows that an upgrade stored
    // none. Other tests use the same sign.
    QCOMPARE(state_->SysOpName, "");
  }

  void okStoresTheSettingsWithTheirCutsAndWritesTheControlFile() {
    Start(/*upgrade=*/false);
    // Four characters more than are kept: 40 go in and 36 must come out, both in the state and in
    // the control file.
    Edit("SysOp")->setText(QString(40, 'S'));
    Edit("Location")->setText(QString::fromUtf8("Москва"));
    Combo("ComPort")->setCurrentText("COM8");
    Combo("Baud")->setCurrentText("115200");
    QTest::mouseClick(go_->findChild<QPushButton*>("Button1"), Qt::LeftButton);

    QCOMPARE(go_->result(), int(QDialog::Accepted));
    QVERIFY(go_->isHidden());
    QCOMPARE(state_->SysOpName, std::string(36, 'S'));
    // The state holds text in code page 866, not in the UTF-8 of the edit box.
    QCOMPARE(state_->Location, Utf8ToCp866("Москва"));
    // The port is kept as the text after "COM", while the baud rate is kept as a number.
    QCOMPARE(state_->Port, "8");
    QCOMPARE(state_->BaudRate, 115200);
    QCOMPARE(state_->InitString, "ATZ|");
    const std::string control = testing_support::ReadFile(tmp_->Sub("dest/KELVANE.CTL")).value_or("");
    QVERIFY(control.find("\r\nSYSOP " + std::string(36, 'S') + "\r\n") != std::string::npos);
    QVERIFY(control.find("\r\nPORT 8\r\n") != std::string::npos);
    QVERIFY(control.find("\r\nBAUDRATE 115200\r\n") != std::string::npos);
    QVERIFY(!go_->button_enabled_while_writing);
    // Gives the check above its meaning: the button was looked at while writing, and was disabled
    // each time.
    QVERIFY(go_->writing_pumps > 0);
    QCOMPARE(go_->findChild<QLabel*>("Label1")->text(), QString("Updating CTL files ..."));
    // The name of the last archive must not linger beside the new caption once the writing has
    // begun.
    QCOMPARE(go_->findChild<QLabel*>("Label2")->text(), QString());
    QCOMPARE(go_->findChild<QLabel*>("Archive")->text(), QString());
    QVERIFY(Memo()->toPlainText().endsWith(
        "Updating CTL files ...\nInstallation completed.\nHave a nice BBSing with Kelvane!"));
    QCOMPARE(go_->findChild<TGauge*>("ProgBar")->Progress(), 100);
  }

  void escapeInTheSettingsStateActsAsOk() {
    Start(/*upgrade=*/false);
    Combo("ComPort")->setCurrentText("COM3");
    // Esc does not discard the settings: the port is stored, the control file is written and the
    // result is Accepted.
    QTest::keyClick(go_.get(), Qt::Key_Escape);
    QCOMPARE(go_->result(), int(QDialog::Accepted));
    QCOMPARE(state_->Port, "3");
    QVERIFY(testing_support::ReadFile(tmp_->Sub("dest/KELVANE.CTL")).value_or("").find("modified by Kelvane install program") !=
            std::string::npos);
  }

  void enterEscapeAndCloseDoNothingWhileBusy() {
    // Start() would already show the dialog, too late for the flag and the spy, so the two steps
    // are taken separately here.
    Prepare(/*upgrade=*/false);
    go_->interrupt_while_busy = true;
    QSignalSpy finished(go_.get(), &QDialog::finished);
    go_->show();
    QTRY_COMPARE(go_->phase(), Phase::kSettings);
    // The interruptions made during unpacking have already been tried by now, and none may have
    // ended the dialog or stored settings.
    QCOMPARE(finished.count(), 0);
    QVERIFY(go_->isVisible());
    QCOMPARE(state_->SysOpName, "");

    // The second busy stretch: while the control file is written, each pump tries to end the
    // dialog again. It must still finish once, and as accepted.
    QTest::mouseClick(go_->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    QVERIFY(go_->writing_pumps > 0);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(go_->result(), int(QDialog::Accepted));
  }

  void failedRunShowsTheErrorAndOkEndsWithCancel_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("OK") << "OK";
    QTest::newRow("Enter") << "Enter";
    QTest::newRow("Esc") << "Esc";
  }
  void failedRunShowsTheErrorAndOkEndsWithCancel() {
    QFETCH(QString, action);
    // KBASE.ZIP is the first archive of the run, so the failure comes before any archive is
    // finished.
    testing_support::WriteFile(tmp_->Sub("dist/KBASE.ZIP"), std::string("PK\x03\x04", 4) + "damaged");
    Start(/*upgrade=*/false);
    testing_support::SaveScreenshotIfAsked(go_.get(), "progress-failed");
    QCOMPARE(go_->phase(), Phase::kFailed);
    QCOMPARE(messages_->texts, QStringList{"Error reading Zip File"});
    QCOMPARE(go_->running_height + TGo::kFrameAllowance, 176);
    // Grown as an upgrade grows when it has finished, with OK under the gauge.
    QCOMPARE(go_->height() + TGo::kFrameAllowance, 210);
    // The same 17 pixels as a finished upgrade, since both states have the same height.
    QCOMPARE(go_->y(), go_->running_top - 17);
    auto* ok = go_->findChild<QPushButton*>("Button1");
    QCOMPARE(ok->pos(), QPoint(164, 152));
    QVERIFY(ok->isVisible() && ok->isEnabled());
    QCOMPARE(go_->focusWidget(), ok);
    QCOMPARE(ShownControls(go_.get()), (QStringList{"Memo1", "Label1", "Label2", "ProgBar", "Button1"}));
    const QStringList log = Memo()->toPlainText().split('\n');
    QCOMPARE(log.first(), QString("Installation started."));
    QCOMPARE(log.last(), QString("Error reading Zip File"));
    // A failed run must not claim success anywhere in its log, not just in the last line.
    QVERIFY(!log.contains("Unpack finished."));

    QSignalSpy finished(go_.get(), &QDialog::finished);
    if (action == "OK")
      QTest::mouseClick(ok, Qt::LeftButton);
    else
      QTest::keyClick(go_.get(), action == "Enter" ? Qt::Key_Return : Qt::Key_Escape);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(go_->result(), int(QDialog::Rejected));
    QCOMPARE(state_->SysOpName, "");
    // ReadFile() gives no value for a control file that is not there, so this asserts its absence.
    QVERIFY(!testing_support::ReadFile(tmp_->Sub("dest/KELVANE.CTL")));
  }

  // The installation is not complete without its settings: the dialog shows the failed state.
  void controlFileThatCannotBeWrittenShowsTheFailedState() {
    Start(/*upgrade=*/false);
    // A directory takes the name of the temporary file the control file is written through, so it
    // cannot be opened. The directory inside it keeps it from being empty. This is set up after
    // Start(), so unpacking succeeds and the writing alone fails.
    testing_support::MakeDirs(tmp_->Sub("dest/kelctl.$$$/in the way"));
    auto* ok = go_->findChild<QPushButton*>("Button1");
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(go_->phase(), Phase::kFailed);
    QVERIFY(go_->isVisible());
    QCOMPARE(messages_->texts.size(), 1);
    QVERIFY2(messages_->texts.first().contains("kelctl.$$$"), qPrintable(messages_->texts.first()));
    // The message may have several lines; the log ends with the last of them.
    QCOMPARE(Memo()->toPlainText().split('\n').last(), messages_->texts.first().split('\n').last());
    QCOMPARE(go_->height() + TGo::kFrameAllowance, 210);
    // "File:" was cleared when the writing began.
    QCOMPARE(ShownControls(go_.get()), (QStringList{"Memo1", "Label1", "ProgBar", "Button1"}));
    QVERIFY(ok->isEnabled());
    QCOMPARE(go_->focusWidget(), ok);

    QSignalSpy finished(go_.get(), &QDialog::finished);
    // OK now ends the dialog with Rejected instead of trying to write again, as after a failed
    // unpacking.
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(go_->result(), int(QDialog::Rejected));
  }

  void logNamesTheMainMessageFileAsPlaced_data() {
    QTest::addColumn<bool>("upgrade");
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QString>("placed");
    QTest::newRow("new installation") << false << "" << "kelvane.msg";
    QTest::newRow("upgrade") << true << "KELVANE.MSG" << "KELVANE.MSG";
    QTest::newRow("upgrade, mixed case") << true << "Kelvane.Msg" << "Kelvane.Msg";
  }
  // The old file's spelling must survive an upgrade, both on disk and in the log. With
  // "Kelvane.Msg" installed, the new content goes under "Kelvane.Msg", not into a second file
  // called kelvane.msg.
  void logNamesTheMainMessageFileAsPlaced() {
    QFETCH(bool, upgrade);
    QFETCH(QString, installed);
    QFETCH(QString, placed);
    Start(upgrade, installed.toStdString());
    QCOMPARE(go_->phase(), upgrade ? Phase::kFinished : Phase::kSettings);

    const QString dest = QString::fromStdString(tmp_->Sub("dest"));
    QStringList message_file_lines;
    // Collected ignoring case and then compared exactly, so a line with the wrong spelling is
    // found and reported instead of being missed.
    for (const QString& line : Memo()->toPlainText().split('\n'))
      if (line.compare(dest + "/kelvane.msg", Qt::CaseInsensitive) == 0) message_file_lines << line;
    QCOMPARE(message_file_lines, QStringList{dest + "/" + placed});
    QStringList message_files;
    for (const std::string& entry : testing_support::ListTree(tmp_->Sub("dest")))
      if (QString::fromStdString(entry).compare("kelvane.msg", Qt::CaseInsensitive) == 0)
        message_files << QString::fromStdString(entry);
    // One file in one spelling: a second one differing in case would make this list longer.
    QCOMPARE(message_files, QStringList{placed});
    QVERIFY(testing_support::ReadFile(tmp_->Sub("dest/" + placed.toStdString())).value_or("").find("1.61beta4") !=
            std::string::npos);
  }

  void failedUpgradeOffersToRestore_data() {
    QTest::addColumn<bool>("restore");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
  }
  void failedUpgradeOffersToRestore() {
    QFETCH(bool, restore);
    // A later archive than KBASE.ZIP is damaged, so the upgrade has already changed the board when
    // it fails.
    testing_support::WriteFile(tmp_->Sub("dist/KCTL.ZIP"), std::string("PK\x03\x04", 4) + "damaged");
    QStringList questions;
    // The handler answers in place of a question box. It refers to locals of this test and is
    // taken out once the failed phase is reached.
    SetYesNoQuestionHandler([&](const QString& text) {
      questions << text;
      return restore;
    });
    Prepare(/*upgrade=*/true);
    // Taken after Prepare() has made the board and before show() starts the run. The history file
    // is left out, since a rollback adds a line of its own to it.
    const auto before = testing_support::TreeState(tmp_->Sub("dest"), {"setup.his"});
    go_->show();
    QTRY_VERIFY(go_->phase() == Phase::kFailed);
    SetYesNoQuestionHandler({});
    QCOMPARE(questions, QStringList{"Restore the installation as it was before this upgrade?"});
    const QString log = Memo()->toPlainText();
    QVERIFY(log.contains("The installation can be restored as it was before this upgrade with: "
                         "setup --unattended --rollback --to " + QString::fromStdString(tmp_->Sub("dest"))));
    QCOMPARE(log.contains("Rollback completed"), restore);
    // Works both ways: after Yes the tree must equal the old one, after No it must differ, which
    // proves that there was something to restore.
    QCOMPARE(testing_support::TreeState(tmp_->Sub("dest"), {"setup.his"}) == before, restore);
    QVERIFY(testing_support::ReadFile(tmp_->Sub("dest/setup.his"))->find("\trollback\t") != std::string::npos ||
            !restore);
  }
  // The restore offered after a failed upgrade keeps aside what the sysop put where the upgrade
  // made a directory, and names it, as the rollback command does.
  void restoreKeepsTheSysopsFilesAside() {
    testing_support::WriteFile(tmp_->Sub("dist/KCTL.ZIP"), std::string("PK\x03\x04", 4) + "damaged");
    const std::string mine = tmp_->Sub("dest/UTIL/MINE.TXT");
    // The file appears at the moment the question is asked, when the upgrade has already made UTIL
    // and the rollback has not yet begun.
    SetYesNoQuestionHandler([&](const QString&) {
      testing_support::WriteFile(mine, "mine");
      return true;
    });
    Prepare(/*upgrade=*/true);
    // SETUPBAK is left out as well, because the file kept aside stays there after the rollback.
    const auto before = testing_support::TreeState(tmp_->Sub("dest"), {"setup.his", "SETUPBAK"});
    go_->show();
    QTRY_VERIFY(go_->phase() == Phase::kFailed);
    SetYesNoQuestionHandler({});
    QVERIFY(Memo()->toPlainText().contains("Rollback completed"));
    QCOMPARE(testing_support::TreeState(tmp_->Sub("dest"), {"setup.his", "SETUPBAK"}), before);
    QVERIFY(!messages_->texts.isEmpty());
    QVERIFY(messages_->texts.last().endsWith("\n  " + QString::fromStdString(mine)));
    bool kept = false;
    // Searched at any depth, so the test does not depend on how the directories under KEPT are
    // named. Name and content must both match.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tmp_->Sub("dest/SETUPBAK/KEPT")))
      kept = kept || (entry.path().filename() == "MINE.TXT" && testing_support::ReadFile(entry.path().string()) == "mine");
    QVERIFY(kept);
  }

 private:
  // The state the setup dialog leaves: choices checked, destination made and current.
  void Prepare(bool upgrade, const std::string& installed_message_file = "KELVANE.MSG") {
    SetupChoices choices;
    choices.inst_from = tmp_->Sub("dist");
    choices.inst_to = tmp_->Sub("dest");
    choices.upgrade = upgrade;
    // An upgrade needs a board to work on. A new installation starts with no destination, which
    // the checks then create.
    if (upgrade) {
      testing_support::MakeDirs(tmp_->Sub("dest"));
      testing_support::WriteFile(tmp_->Sub("dest/" + installed_message_file), testing_support::MessageFile("1.60beta2", ""));
    }
    MessageTable table;
    // The checks fill state_ and take lock_, and have to end in kReady before a dialog can be
    // built. Progress texts are dropped, and the question callback answers false.
    QVERIFY(RunGoSequence(choices, *state_, table, lock_, [](std::string_view) {},
                          [](std::string_view) { return false; }) == GoOutcome::kReady);
    go_ = std::make_unique<ObservedGo>(*state_, kStandardUpgradeList);
  }
  void Start(bool upgrade, const std::string& installed_message_file = "KELVANE.MSG") {
    Prepare(upgrade, installed_message_file);
    go_->show();
    // Spins the event loop until the run stops by itself: in kSettings, kFinished or kFailed.
    // Callers check which of these it was.
    QTRY_VERIFY(go_->phase() != Phase::kWaiting && go_->phase() != Phase::kRunning);
  }

  // The controls are looked up by object name at each call, so no pointer outlives the dialog,
  // which owns them.
  QPlainTextEdit* Memo() { return go_->findChild<QPlainTextEdit*>("Memo1"); }
  QComboBox* Combo(const char* name) { return go_->findChild<QComboBox*>(name); }
  QLineEdit* Edit(const char* name) { return go_->findChild<QLineEdit*>(name); }

  std::unique_ptr<ScopedTempDir> tmp_;
  std::unique_ptr<MessageBoxRecorder> messages_;
  std::unique_ptr<InstallState> state_;
  std::unique_ptr<ObservedGo> go_;
  // Taken in Prepare() and held through the run until cleanup(), as the dialog expects to find the
  // destination locked.
  DestinationLock lock_;
};

QTEST_MAIN(ProgressDialogTest)
#include "progress_dialog_test.moc"
