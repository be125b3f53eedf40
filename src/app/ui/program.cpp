#include <QApplication>
#include <QStyleFactory>

#include <cstdio>
#include <cstdlib>

#include "app/command_line.h"
#include "app/display_check.h"
#include "app/unattended_install.h"
#include "app/program.h"
#include "installation/install_state.h"
#include "setup_dialog/ui/setup_dialog.h"

int RunProgram(int argc, char** argv, UpgradeList upgrade_list) {
  if (argc > 1) return RunCommandLine(argc, argv, upgrade_list);
  if (const auto reason = MissingDisplayReason([](const char* name) { return std::getenv(name); })) {
    std::fputs(NoDisplayText(ProgramName(argc > 0 ? argv[0] : nullptr), *reason).c_str(), stderr);
    return kExitUsageError;
  }

  QApplication application(argc, argv);
  // The dialogs' pixel places were laid out for the classic Windows look.
  if (QStyle* classic = QStyleFactory::create(QStringLiteral("Windows"))) QApplication::setStyle(classic);
  // The program ends when the setup dialog closes, not when the last window hides: the setup
  // dialog is hidden while the progress dialog runs.
  QApplication::setQuitOnLastWindowClosed(false);
  InstallState state;
  TForm1 form1(state, upgrade_list);
  QObject::connect(&form1, &QDialog::finished, &application, &QCoreApplication::quit, Qt::QueuedConnection);
  form1.show();
  return QApplication::exec();
}
