#include "app/unattended_install.h"

#include <string>

#include "controlfiles/installed_version.h"
#include "installation/install_state.h"
#include "installation/settings_defaults.h"
#include "platform/text_encoding.h"
#include "progress/destination_lock.h"
#include "progress/interruption.h"
#include "progress/recorded_choices.h"
#include "progress/run_sequence.h"
#include "progress/temp_dir.h"
#include "setup_dialog/go_sequence.h"
#include "setup_dialog/message_table.h"

namespace {

SetupChoices ToSetupChoices(const UnattendedOptions& options, UpgradeList upgrade_list) {
  SetupChoices choices;
  choices.inst_to = options.to;
  choices.inst_from = options.from;
  choices.upgrade = options.upgrade;
  choices.lang_doc_index = options.lang_doc_index;
  choices.lang_prog_index = options.lang_prog_index;
  choices.lang_user_index = options.lang_user_index;
  choices.upgrade_list = upgrade_list;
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

std::optional<std::string> TakeRecordedChoices(UnattendedOptions& options) {
  if (!options.upgrade || options.to.empty() || !ReadInstalledVersion(options.to).readable) return std::nullopt;
  const std::optional<RecordedChoices> record = ReadRecordedChoices(options.to);
  if (!record) {
    if (options.doc_lang_given && options.msg_lang_given) return std::nullopt;
    return options.to +
           " holds no record of the installation's languages; give --doc-lang and --msg-lang for its upgrade";
  }
  if (!options.doc_lang_given) options.lang_doc_index = DocLanguageIndex(record->doc_language);
  if (!options.msg_lang_given) options.lang_prog_index = MsgLanguageIndex(record->msg_language);
  if (!options.user_langs_given)
    options.lang_user_index = UserLanguagesIndex(record->english, record->russian, record->german);
  return std::nullopt;
}

ExitStatus RunUnattendedInstallation(const UnattendedOptions& options, UpgradeList upgrade_list, RunView& view) {
  InstallState state;
  MessageTable active_table;
  DestinationLock lock;
  const GoOutcome go = RunGoSequence(
      ToSetupChoices(options, upgrade_list), state, active_table, lock, [&view](std::string_view message) { view.ShowMessage(message); },
      [&](std::string_view) {
        if (options.overwrite_installation) return true;
        view.ShowMessage(ReplaceInstallationRefusal(state.DestDir, ReadInstalledVersion(state.DestDir).header));
        return false;
      },
      /*report_empty_destination=*/true);
  if (go == GoOutcome::kStopped) return kExitRefused;

  view.AddLogLine("Installation started.");
  try {
    bool completed = RunInstallation(state, view, upgrade_list) == RunOutcome::kUnpacked;
    if (completed && !state.Upgrade) {
      StopIfInterrupted();
      StoreSettings(ToSettingsChoices(options), state);
      completed = CompleteNewInstallation(state, view);
    }
    if (completed) return kExitCompleted;
    view.ShowMessage("Installation aborted.");
    ClearTempDir(state);
    return kExitRunFailed;
  } catch (const RunInterrupted& interrupted) {
    view.ShowMessage("Installation aborted.");
    ClearTempDir(state);
    return static_cast<ExitStatus>(128 + interrupted.SignalNumber());
  }
}
