#include "app/unattended_install.h"

#include <string>

#include "installation/install_state.h"
#include "installation/settings_defaults.h"
#include "platform/text_encoding.h"
#include "progress/run_sequence.h"
#include "progress/temp_dir.h"
#include "setup_dialog/go_sequence.h"
#include "setup_dialog/message_table.h"

namespace {

SetupChoices ToSetupChoices(const UnattendedOptions& options) {
  SetupChoices choices;
  choices.inst_to = options.to;
  choices.inst_from = options.from;
  choices.upgrade = options.upgrade;
  choices.lang_doc_index = options.lang_doc_index;
  choices.lang_prog_index = options.lang_prog_index;
  choices.lang_user_index = options.lang_user_index;
  return choices;
}

SettingsChoices ToSettingsChoices(const UnattendedOptions& options) {
  SettingsChoices settings;
  settings.sysop = Utf8ToCp866(options.sysop);
  settings.bbs_name = Utf8ToCp866(options.bbs_name);
  settings.location = Utf8ToCp866(options.location);
  settings.answer_string = Utf8ToCp866(options.answer_string);
  settings.init_string = Utf8ToCp866(options.init_string);
  settings.com_port = ComPortName(options.port);
  settings.baud = options.baud;
  return settings;
}

}  // namespace

ExitStatus RunUnattendedInstallation(const UnattendedOptions& options, UpgradeList upgrade_list, RunView& view) {
  InstallState state;
  MessageTable active_table;
  const GoOutcome go = RunGoSequence(ToSetupChoices(options), state, active_table,
                                     [&view](std::string_view message) { view.ShowMessage(message); },
                                     /*report_empty_destination=*/true);
  if (go == GoOutcome::kStopped) return kExitRefused;

  view.AddLogLine("Installation started.");
  bool completed = RunInstallation(state, view, upgrade_list) == RunOutcome::kUnpacked;
  if (completed && !state.Upgrade) {
    StoreSettings(ToSettingsChoices(options), state);
    completed = CompleteNewInstallation(state, view);
  }
  if (completed) return kExitCompleted;
  view.ShowMessage("Installation aborted.");
  ClearTempDir(state);
  return kExitRunFailed;
}
