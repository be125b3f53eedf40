/*
 * Drives an installation, its preview and a rollback from parsed options and turns each outcome
 * into an exit status. The two converters feed both the installation and the dry run, so the
 * preview works on the same choices as the real run. What a dialog would show or ask goes through
 * small callbacks: messages reach the view, and the question whether to replace an installation is
 * answered from the options. TakeRecordedChoices edits the options in place, so it must come
 * before the call that uses them.
 */
#include "app/unattended_install.h"

#include <string>

#include "installation/install_state.h"
#include "installation/settings_defaults.h"
#include "host/text_encoding.h"
#include "app/dry_run.h"
#include "app/json_reports.h"
#include "run/recorded_run.h"
#include "run/rollback.h"
#include "progress/run_messages.h"
#include "board/destination_lock.h"
#include "progress/interruption.h"
#include "board/recorded_choices.h"
#include "progress/run_sequence.h"
#include "progress/temp_dir.h"
#include "run/go_sequence.h"
#include "run/installed_board.h"
#include "support/file_utils.h"
#include "run/message_table.h"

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
  choices.keep_backup = options.keep_backup;
  return choices;
}

// The typed texts are held in UTF-8 and converted one by one here, so a new text setting needs its
// own conversion; the baud rate is passed on unchanged.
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

// Fills in only the languages the command line left open, so a language given there wins over the
// record. A new installation or an empty destination passes with its options untouched.
bool TakeRecordedChoices(UnattendedOptions& options, std::string& error) {
  // A board the program never finished has no record; its upgrade is refused by the checks.
  if (!options.upgrade || options.to.empty()) return true;
  // Looked at before the record, so a board with no readable version or with an unfinished new
  // installation passes without a demand for language options.
  if (const InstalledBoard board = FindInstalledBoard(options.to); !board.version.readable || board.unfinished_new_installation)
    return true;
  const std::optional<RecordedChoices> record = ReadRecordedChoices(options.to);
  if (!record) {
    // Both flags are needed: --doc-lang alone still ends in the usage error. The user languages
    // are not demanded; lang_user_index then keeps the value it came with.
    if (options.doc_lang_given && options.msg_lang_given) return true;
    error = options.to + " holds no record of the installation's languages; give --doc-lang and --msg-lang for its upgrade";
    return false;
  }
  if (!options.doc_lang_given) options.lang_doc_index = DocLanguageIndex(record->doc_language);
  if (!options.msg_lang_given) options.lang_prog_index = MsgLanguageIndex(record->msg_language);
  if (!options.user_langs_given)
    options.lang_user_index = UserLanguagesIndex(record->english, record->russian, record->german);
  return true;
}

ExitStatus RunUnattendedInstallation(const UnattendedOptions& options, UpgradeList upgrade_list, RunView& view) {
  InstallState state;
  MessageTable active_table;
  // A refusal and the abort end the run; they are logged like the run's messages, but no warnings.
  int ending_messages = 0;
  RunMessages logged(view, ending_messages);
  const auto show = [&logged](std::string_view message) { logged.ShowMessage(message); };
  // Declared in this scope and lent to the Go sequence, so the lock object outlives the run and
  // its Finish.
  DestinationLock lock;
  const GoOutcome go = RunGoSequence(
      ToSetupChoices(options, upgrade_list), state, active_table, lock, show,
      [&](std::string_view) {
        // The text of the question is ignored. Without the option the answer is no, and the
        // refusal shown names the release found in the destination.
        if (options.overwrite_installation) return true;
        logged.ShowMessage(ReplaceInstallationRefusal(state.DestDir, InstalledReleaseText(FindInstalledBoard(state.DestDir))));
        return false;
      },
      /*report_empty_destination=*/true);
  if (go == GoOutcome::kStopped) return kExitRefused;

  view.AddLogLine("Installation started.");
  // Constructed only past the refusal return above, so a refused start never gets a RecordedRun.
  RecordedRun run(state, BackupOptions{options.keep_backup, options.keep_backups});
  try {
    bool completed = run.Run(view, upgrade_list) == RunOutcome::kUnpacked;
    // Unpacking is the whole job for an upgrade. A new installation still has two steps to go, and
    // the last of them can turn completed back to false.
    if (completed && !state.Upgrade) {
      // A signal that is already waiting is honoured before the settings are written;
      // RunInterrupted then goes to the catch below, which finishes the run as not completed.
      StopIfInterrupted();
      StoreSettings(ToSettingsChoices(options), state);
      completed = CompleteNewInstallation(state, view);
    }
    run.Finish(completed, view);
    if (completed) return state.Warnings > 0 ? kExitWarnings : kExitCompleted;
    AbortInstallation(state, show);
    return kExitRunFailed;
  } catch (const RunInterrupted& interrupted) {
    run.Finish(false, view);
    AbortInstallation(state, show);
    // Ctrl-C is signal 2, so it gives 130, well clear of the values in ExitStatus.
    return static_cast<ExitStatus>(128 + interrupted.SignalNumber());
  }
}

ExitStatus RunUnattendedDryRun(const UnattendedOptions& options, UpgradeList upgrade_list, RunView& view,
                               host::OutputStream out, host::OutputStream json) {
  // Keeps a copy of each message shown, because the JSON document reports the refusal too.
  std::vector<std::string> refusal;
  const auto show = [&](std::string_view message) {
    refusal.emplace_back(message);
    view.ShowMessage(message);
  };
  const DryRunResult result = RunDryRun(
      ToSetupChoices(options, upgrade_list), ToSettingsChoices(options), upgrade_list, show,
      [&](std::string_view) {
        if (options.overwrite_installation) return true;
        show(ReplaceInstallationRefusal(options.to, InstalledReleaseText(FindInstalledBoard(options.to))));
        return false;
      });
  // A signal that came while the preview cleared its copies, or in its checks, stops it as well.
  const int signal = result.outcome == DryRunOutcome::kInterrupted ? result.signal_number : PendingInterruption();
  // Tested before anything is written, so an interrupted preview leaves neither a partial report
  // nor a document on the streams.
  if (signal != 0) {
    view.ShowMessage("Dry run aborted; nothing was changed.");
    return static_cast<ExitStatus>(128 + signal);
  }
  out.Write(result.report);
  out.Flush();
  if (json) {
    json.Write(DryRunJson(options.upgrade, result, refusal));
    json.Flush();
  }
  // Only kWouldComplete looks at the warnings; a run that would fail falls out of the switch to
  // the last return.
  switch (result.outcome) {
    case DryRunOutcome::kWouldComplete: return result.warnings > 0 ? kExitWarnings : kExitCompleted;
    case DryRunOutcome::kRefused: return kExitRefused;
    case DryRunOutcome::kWouldFail:
    case DryRunOutcome::kInterrupted: break;
  }
  return kExitRunFailed;
}

ExitStatus RunUnattendedRollback(const UnattendedOptions& options, RunView& view, host::OutputStream out,
                                 host::OutputStream json) {
  // RunMessages needs a counter, but the status here comes from the rollback's result, so this one
  // is not read.
  int ending_messages = 0;
  RunMessages logged(view, ending_messages);
  RollbackResult result;
  // A rollback rewrites the installation as an upgrade does: never beside another run. Its preview
  // takes the lock as well, so that it refuses what the rollback would refuse and reads a board
  // that no other run is changing.
  DestinationLock lock;
  // Only an existing directory is locked. For any other path the code goes on without a lock, and
  // the preview or the rollback decides the outcome.
  if (IsDirectory(options.to)) {
    switch (lock.Acquire(options.to)) {
      case DestinationLock::Result::kHeld:
        break;
      case DestinationLock::Result::kBusy:
        logged.ShowMessage(DestinationBusyText(options.to));
        return kExitRefused;
      case DestinationLock::Result::kCannotLock:
        logged.ShowMessage("Cannot lock " + options.to + ": " + lock.Error());
        return kExitRefused;
    }
  }
  if (options.dry_run) {
    // The preview fills result as well as returning its text, so the switch below gives the dry
    // run its status by the same rules as a real rollback.
    out.Write(RollbackPreview(options.to, result));
    out.Flush();
    if (json) {
      json.Write(RollbackPreviewJson(options.to, result));
      json.Flush();
    }
  } else {
    result = RollBackAndRecord(options.to, [&logged](std::string_view line) { logged.AddLogLine(line); });
  }
  switch (result.outcome) {
    case RollbackOutcome::kNothing:
      logged.ShowMessage(result.refusal);
      return kExitRefused;
    case RollbackOutcome::kRestored:
      // Files kept aside make the difference between 0 and 4. A dry run returns 4 as well, but
      // without the message.
      if (result.kept_aside.empty()) return kExitCompleted;
      if (!options.dry_run) logged.ShowMessage(KeptAsideText(result));
      return kExitWarnings;
    case RollbackOutcome::kFailed:
      break;
  }
  if (result.signal != 0) {
    logged.ShowMessage(kInstallationAborted);
    return static_cast<ExitStatus>(128 + result.signal);
  }
  // The wording of the failure tells whether anything was changed: a text with this ending gets no
  // advice to run again. Whoever rewords that message must change this test with it.
  if (options.dry_run || result.failure.ends_with("nothing was restored.")) {
    logged.ShowMessage(result.failure);
    return kExitRunFailed;
  }
  const std::string again = "The rollback did not complete; run it again to go on.";
  logged.AddLogLine(again);
  logged.ShowMessage(result.failure + "\n" + again);
  return kExitRunFailed;
}
