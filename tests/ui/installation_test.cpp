/*
 * Drives a whole installation through both dialogs on real temporary directories, then reads the
 * resulting files back. One click on the setup form's Button1 runs everything: the TGo dialog
 * appears, does its work and closes, and the form has finished by the time the click returns. What
 * the user does in between is therefore arranged before the click, with WhenReady given a phase of
 * TGo to wait for and an action to take. The cases are a new installation, an upgrade and a run
 * that fails on a damaged archive.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "host/file_system.h"
#include "host/text_encoding.h"
#include "widgets/qt/directory_edit.h"
#include "progress_dialog/ui/progress_dialog.h"
#include "setup_dialog/ui/setup_dialog.h"
#include "testing/sample_distribution.h"
#include "testing/test_support.h"
#include "testing/tree_state.h"
#include "testing/ui_test_support.h"

using testing_support::ListTree;
using testing_support::MessageBoxRecorder;
using testing_support::ReadFile;
using testing_support::ScopedTempDir;
using Phase = TGo::Phase;

// Both dialogs as the user meets them, on a distribution the test writes.
class InstallationTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test row, so that no row sees files or state of another. The free space is
  // fixed at 1 << 40 bytes (1 TiB), which keeps the result independent of the disk the test runs
  // on.
  void init() {
    tmp_ = std::make_unique<ScopedTempDir>();
    testing_support::MakeDirs(tmp_->Sub("dist"));
    testing_support::WriteSampleDistribution(tmp_->Sub("dist"));
    host::SetFreeSpaceProvider([](std::string_view) { return std::uint64_t{1} << 40; });
    messages_ = std::make_unique<MessageBoxRecorder>();
    state_ = std::make_unique<InstallState>();
    form_ = std::make_unique<TForm1>(*state_, kStandardUpgradeList);
    form_->show();
    form_->findChild<TDirectoryEdit*>("InstFrom")->setText(QString::fromStdString(tmp_->Sub("dist")));
    form_->findChild<TDirectoryEdit*>("InstTo")->setText(QString::fromStdString(tmp_->Sub("dest")));
  }
  // The form goes first, while the state it was built on and the directories still exist. The
  // free-space provider is set through a global call, so it is taken out here rather than left to
  // the next test.
  void cleanup() {
    form_.reset();
    messages_.reset();
    host::SetFreeSpaceProvider({});
    tmp_.reset();
  }

  void newInstallationPlacesTheChosenLanguages_data() {
    QTest::addColumn<int>("doc");
    QTest::addColumn<int>("prog");
    QTest::addColumn<int>("user");
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QString>("messages");
    QTest::addColumn<QString>("guide");
    QTest::addColumn<QString>("control");
    const QStringList common = {"AREAS.KEL",   "DOC/",          "DOC/GUIDE.DOC", "KELVANE.CTL", "KELVANE.GER",
                                "KELVANE.MSG", "KELVANE.RUS",   "MAIN.EXE",      "MENUS/",      "TXTFILE/",
                                "TXTFILE/LOGO.ANS", "USERS.DAT", "USERTAG/",     "UTIL/",       "UTIL/TOOL.EXE",
                                "SETUP.SEL"};
    // Five entries for one user language: two directories, the menu in the first and two texts in
    // the second.
    auto language = [](const QString& name) {
      return QStringList{"MENUS/" + name + "/", "MENUS/" + name + "/MAIN.MNU", "TXTFILE/" + name + "/",
                         "TXTFILE/" + name + "/BULLET.TRS", "TXTFILE/" + name + "/WELCOME.ANS"};
    };
    // 16 common entries, ENGLISH.LNG and five for the language make 22. The messages follow
    // langProg (1), while the guide and the marker line in the control file follow langDoc (0).
    QTest::newRow("English, messages Russian") << 0 << 1 << 0 << (common + QStringList{"ENGLISH.LNG"} + language("ENGLISH"))
                                               << "russian messages" << "guide en" << "; english";
    // Index 6 of langUser stands for two languages, so the tree has 16 + 2 + 10 = 28 entries, none
    // of them English.
    QTest::newRow("Russian + German, documents Russian, messages German")
        << 1 << 2 << 6 << (common + QStringList{"GERMAN.LNG", "RUSSIAN.LNG"} + language("GERMAN") + language("RUSSIAN"))
        << "german messages" << "guide ru" << "; russian";
  }
  void newInstallationPlacesTheChosenLanguages() {
    QFETCH(int, doc);
    QFETCH(int, prog);
    QFETCH(int, user);
    QFETCH(QStringList, tree);
    QFETCH(QString, messages);
    QFETCH(QString, guide);
    QFETCH(QString, control);
    // Chosen after init() has shown the form, because showing it puts langUser back to its
    // default.
    form_->findChild<QComboBox*>("langDoc")->setCurrentIndex(doc);
    form_->findChild<QComboBox*>("langProg")->setCurrentIndex(prog);
    form_->findChild<QComboBox*>("langUser")->setCurrentIndex(user);
    TGo* go = form_->Go();
    // Location and InitString are left alone here, so the control file must later show their
    // defaults beside the typed values.
    testing_support::WhenReady(
        form_.get(), [go] { return go->phase() == Phase::kSettings; },
        [go] {
          go->findChild<QLineEdit*>("SysOp")->setText(QString::fromUtf8("Иван Петров"));
          go->findChild<QLineEdit*>("BBSname")->setText("Night Owl");
          go->findChild<QComboBox*>("ComPort")->setCurrentText("COM4");
          go->findChild<QComboBox*>("Baud")->setCurrentText("38400");
          QTest::keyClick(go, Qt::Key_Return);
        });
    // Connected before the click, since the signal is sent while the click is still being handled.
    QSignalSpy finished(form_.get(), &QDialog::finished);
    QTest::mouseClick(form_->findChild<QPushButton*>("Button1"), Qt::LeftButton);

    QCOMPARE(finished.count(), 1);
    QVERIFY(messages_->texts.isEmpty());
    // Names are compared as the file system looks them up: ignoring case.
    tree.sort();
    QStringList installed;
    for (const std::string& entry : testing_support::InstalledTree(tmp_->Sub("dest"))) installed << QString::fromStdString(entry).toUpper();
    installed.sort();
    QCOMPARE(installed, tree);
    // The message file is looked up as the installer looks it up, ignoring case.
    QVERIFY(host::ReadFile(tmp_->Sub("dest/KELVANE.MSG")).value_or("").find(messages.toStdString()) !=
            std::string::npos);
    QCOMPARE(ReadFile(tmp_->Sub("dest/DOC/GUIDE.DOC")).value_or(""), guide.toStdString());
    const std::string ctl = ReadFile(tmp_->Sub("dest/KELVANE.CTL")).value_or("");
    // A line break is required on both sides, so a value must fill its line: "PORT 4" is not
    // satisfied by "PORT 41". The name is searched in code page 866, the encoding the control file
    // uses, and COM4 has become plain 4.
    for (const std::string& line : {control.toStdString(), "SYSOP " + Utf8ToCp866("Иван Петров"),
                                    std::string("BBSNAME Night Owl"), std::string("LOCATION Norhaven"), "PATH " + tmp_->Sub("dest"),
                                    std::string("PORT 4"), std::string("BAUDRATE 38400"), std::string("INITSTRING ATZ|")})
      QVERIFY2(ctl.find("\r\n" + line + "\r\n") != std::string::npos, line.c_str());
    // The source directory has as many entries as before: the run left nothing behind in it.
    QCOMPARE(ListTree(tmp_->Sub("dist")).size(), std::size_t{5});
  }

  void upgradeReplacesProgramsAndAppliesTheScript() {
    testing_support::MakeDirs(tmp_->Sub("dest"));
    // The old message file gives the destination an installed version, 1.60beta2, to upgrade from.
    testing_support::WriteFile(tmp_->Sub("dest/KELVANE.MSG"), testing_support::MessageFile("1.60beta2", "old"));
    testing_support::WriteFile(tmp_->Sub("dest/MAIN.EXE"), "main 1.60");
    testing_support::WriteFile(tmp_->Sub("dest/USERS.DAT"), "my users");
    testing_support::WriteFile(tmp_->Sub("dest/KELVANE.CTL"), testing_support::DosLines({"[SYSTEM]", "SYSOP Me"}));
    QTest::mouseClick(form_->findChild<QRadioButton*>("Upgrade"), Qt::LeftButton);
    TGo* go = form_->Go();
    // An upgrade has no settings to fill in, so the next phase that needs the user is kFinished.
    testing_support::WhenReady(
        form_.get(), [go] { return go->phase() == Phase::kFinished; },
        [go] { QTest::mouseClick(go->findChild<QPushButton*>("Button1"), Qt::LeftButton); });
    QSignalSpy finished(form_.get(), &QDialog::finished);
    QTest::mouseClick(form_->findChild<QPushButton*>("Button1"), Qt::LeftButton);

    QCOMPARE(finished.count(), 1);
    QVERIFY(messages_->texts.isEmpty());
    QCOMPARE(ReadFile(tmp_->Sub("dest/MAIN.EXE")).value_or(""), std::string("main 1.61"));
    QCOMPARE(ReadFile(tmp_->Sub("dest/USERS.DAT")).value_or(""), std::string("my users"));
    // The sysop's own lines stay and the script's NODES 4 is added after them. The script itself
    // must be gone from the destination afterwards.
    QCOMPARE(ReadFile(tmp_->Sub("dest/KELVANE.CTL")).value_or(""), testing_support::DosLines({"[SYSTEM]", "SYSOP Me", "NODES 4"}));
    QVERIFY(!host::Exists(tmp_->Sub("dest/kelvane.upd")));
    QVERIFY(!host::Exists(tmp_->Sub("dest/MENUS/ENGLISH/MAIN.MNU")));
  }

  void failedRunIsReportedAbortedAndItsTempDirCleared() {
    // Begins with the ZIP signature but holds no archive behind it, so the file is present and
    // fails when it is read.
    testing_support::WriteFile(tmp_->Sub("dist/KMISC.ZIP"), std::string("PK\x03\x04", 4) + "damaged");
    TGo* go = form_->Go();
    testing_support::WhenReady(
        form_.get(), [go] { return go->phase() == Phase::kFailed; }, [go] { QTest::keyClick(go, Qt::Key_Return); });
    QSignalSpy finished(form_.get(), &QDialog::finished);
    QTest::mouseClick(form_->findChild<QPushButton*>("Button1"), Qt::LeftButton);

    QCOMPARE(finished.count(), 1);
    // The progress dialog shows one message for the error; the second is the notice that the
    // installation was aborted.
    QCOMPARE(messages_->texts.size(), 2);
    QCOMPARE(messages_->texts.last(), QString("Installation aborted."));
    // Without this the next check could pass on an empty path, with no temporary directory ever
    // made.
    QVERIFY(!state_->TempDir.empty());
    QVERIFY(!host::Exists(state_->TempDir));
    QCOMPARE(ListTree(tmp_->Sub("dist")).size(), std::size_t{5});
    QVERIFY(!host::Exists(tmp_->Sub("dest/KELVANE.CTL")));
  }

 private:
  // Members are destroyed in reverse order, so the form goes before the state and the directory
  // goes last.
  std::unique_ptr<ScopedTempDir> tmp_;
  std::unique_ptr<MessageBoxRecorder> messages_;
  std::unique_ptr<InstallState> state_;
  std::unique_ptr<TForm1> form_;
};

QTEST_MAIN(InstallationTest)
#include "installation_test.moc"
