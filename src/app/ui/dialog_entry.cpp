#include <QApplication>
#include <QStyleFactory>

#include <type_traits>

#include "app/dialog_module.h"
#include "installation/install_state.h"
#include "setup_dialog/ui/setup_dialog.h"

extern "C" int kelvane_run_setup_dialog(int argc, char** argv, const UpgradeList* upgrade_list) {
  QApplication application(argc, argv);
  // The dialogs' pixel places were laid out for the classic Windows look.
  if (QStyle* classic = QStyleFactory::create(QStringLiteral("Windows"))) QApplication::setStyle(classic);
  // The program ends when the setup dialog closes, not when the last window hides: the setup
  // dialog is hidden while the progress dialog runs.
  QApplication::setQuitOnLastWindowClosed(false);
  InstallState state;
  TForm1 form1(state, *upgrade_list);
  QObject::connect(&form1, &QDialog::finished, &application, &QCoreApplication::quit, Qt::QueuedConnection);
  form1.show();
  return QApplication::exec();
}

static_assert(std::is_same_v<decltype(&kelvane_run_setup_dialog), SetupDialogEntry>);
