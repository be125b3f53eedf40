#include "app/unattended_install.h"

#include <string>

#include "installation/install_state.h"
#include "installation/settings_defaults.h"
#include "platform/text_encoding.h"
#include "app/dry_run.h"
#include "progress/recorded_run.h"
#include "progress/run_messages.h"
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
  // A refusal and the abort end the run; they are logged like the run's messages, but no warnings.
  int ending_messages = 0;
  RunMessages logged(view, ending_messages);
  const GoOutcome go = RunGoSequence(ToSetupChoices(options), state, active_table,
                                     [&logged](std::string_view message) { logged.ShowMessage(message); },
                                     /*report_empty_destination=*/true);
  if (go == GoOutcome::kStopped) return kExitRefused;

  view.AddLogLine("Installation started.");
  RecordedRun run(state, BackupOptions{options.keep_backup, options.keep_backups});
  bool completed = run.Run(view, upgrade_list) == RunOutcome::kUnpacked;
  if (completed && !state.Upgrade) {
    StoreSettings(ToSettingsChoices(options), state);
    completed = CompleteNewInstallation(state, view);
  }
  run.Finish(completed, view);
  if (completed) return state.Warnings > 0 ? kExitWarnings : kExitCompleted;
  logged.ShowMessage("Installation aborted.");
  ClearTempDir(state);
  return kExitRunFailed;
}

ExitStatus RunUnattendedDryRun(const UnattendedOptions& options, UpgradeList upgrade_list, RunView& view, std::FILE* out) {
  const DryRunResult result = RunDryRun(ToSetupChoices(options), ToSettingsChoices(options), upgrade_list,
                                        [&view](std::string_view message) { view.ShowMessage(message); });
  std::fputs(result.report.c_str(), out);
  std::fflush(out);
  switch (result.outcome) {
    case DryRunOutcome::kWouldComplete: return kExitCompleted;
    case DryRunOutcome::kRefused: return kExitRefused;
    case DryRunOutcome::kWouldFail: break;
  }
  return kExitRunFailed;
}

ExitStatus RunUnattendedRollback(const UnattendedOptions& options, RunView& view) {
  const RollbackResult result = RollBackAndRecord(options.to, [&view](std::string_view line) { view.AddLogLine(line); });
  if (result.outcome == RollbackOutcome::kNothing) {
    view.ShowMessage(result.refusal);
    return kExitRefused;
  }
  if (result.outcome == RollbackOutcome::kRestored) return kExitCompleted;
  view.ShowMessage("The rollback did not complete; run it again to go on.");
  return kExitRunFailed;
}
