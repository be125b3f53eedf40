#include "progress/run_sequence.h"

#include <functional>
#include <string>

#include "controlfiles/fresh_control_file.h"
#include "controlfiles/update_script.h"
#include "installation/temporary_names.h"
#include "host/file_system.h"
#include "host/host_path.h"
#include "host/text_encoding.h"
#include "zip/member_name.h"
#include "zip/zip_archive.h"
#include "progress/held_message_file.h"
#include "progress/install_schedule.h"
#include "progress/run_messages.h"
#include "progress/interruption.h"
#include "progress/killed_run_leftovers.h"
#include "progress/scratch_directory.h"
#include "board/recorded_choices.h"
#include "progress/temp_dir.h"
#include "progress/unpack_archive.h"
#include "support/file_utils.h"
#include "support/text_utils.h"

namespace {

// Passes the lines of a control-file step to the run log and keeps them, so that a failure can
// also be shown where the user looks: in a message box, or on standard error. The lines quote
// the control files and the update script, whose text is code page 866.
class ReportedLines {
 public:
  explicit ReportedLines(RunView& view) : view_(view) {}
  std::function<void(std::string_view)> Sink() {
    return [this](std::string_view line) {
      const std::string shown = Cp866ToUtf8(line);
      view_.AddLogLine(shown);
      if (!text_.empty()) text_ += '\n';
      text_ += shown;
    };
  }
  void Show() const {
    if (!text_.empty()) view_.ShowMessage(text_);
  }

 private:
  RunView& view_;
  std::string text_;
};

// The next upgrade defaults to the languages of this run. Without the record it would fall back
// to the defaults, so a failure is worth a warning but does not undo a completed run.
void RecordChoices(const InstallState& state, RunView& view) {
  std::string error;
  if (WriteRecordedChoices(state.DestDir, ChoicesOf(state), error)) return;
  const std::string text = "The languages of this installation were not recorded: " + error;
  view.AddLogLine(text);
  view.ShowMessage(text);
}

// Lets the watcher keep each control file before the script replaces it, and hears of what the
// script carried out and passed over. The script names control files relative to DestDir.
UpdateScriptWatch WatchOfScript(InstallationWatcher* watcher, const std::string& dest_dir,
                                const std::function<void(std::string_view)>& log_line) {
  if (!watcher) return {};
  auto full = [dest_dir](const std::string& path) {
    return host::IsAbsolute(path) ? path : host::Join(dest_dir, path);
  };
  return {[watcher, log_line, full](const std::string& path, std::string_view contents) {
            std::string error;
            if (watcher->BeforeRewrite(full(path), contents, error)) return true;
            log_line(error);
            return false;
          },
          [watcher, full](const std::string& path, std::size_t count) { watcher->Rewritten(full(path), count); },
          [watcher, full](const std::string& path) { watcher->LeftAsItWas(full(path)); },
          [watcher](std::string_view name, std::string_view reason) { watcher->NotApplied(name, reason); },
          [watcher](std::string_view version) { watcher->ScriptVersionLine(version); }};
}

RunOutcome ApplyUpdateScript(InstallState& state, RunView& view, InstallationWatcher* watcher) {
  host::ChangeDirectory(state.DestDir);
  view.AddLogLine("Updating CTL files ...");
  ReportedLines reported(view);
  const auto log_line = reported.Sink();
  const UpdateScriptWatch watch = WatchOfScript(watcher, state.DestDir.str(), log_line);
  if (watcher) watcher->ScriptStarts(host::Join(state.DestDir.str(), "kelvane.upd"));
  bool updated = false;
  try {
    // The script reads everything before it writes the first control file, so up to then a
    // signal stops it with every control file as it was.
    updated = RunUpdateScript("kelvane.upd", state.PrevVersion, state.PrevVersionIsAlpha, log_line,
                              [&view] {
                                view.PumpEvents();
                                StopIfInterrupted();
                              },
                              &watch, [&view](std::string_view warning) { view.ShowMessage(warning); });
  } catch (const RunInterrupted&) {
    DiscardHeldMessageFile(state);
    EraseFile("kelvane.upd");
    host::ChangeDirectory(state.SourceDir);
    throw;
  }
  const std::string main_message_file = host::Join(state.DestDir.str(), kMainMessageFile);
  std::string refusal;
  if (updated && watcher && HoldsMessageFile(state) && 
      !watcher->BeforeRewrite(main_message_file, HeldMessageFileBytes(state), refusal)) {
    log_line(refusal);
    updated = false;
  }
  if (updated && !CommitHeldMessageFile(state)) {
    log_line(std::string(kMainMessageFile) + " was not replaced by the new release's message file");
    updated = false;
  }
  // Without every change of the script the installation keeps its release, so the upgrade can
  // be run again.
  if (!updated) DiscardHeldMessageFile(state);
  EraseFile("kelvane.upd");
  host::ChangeDirectory(state.SourceDir);
  if (updated) {
    // Once the control files were being replaced, stopping would have left some of them new
    // under the old release; the upgrade was completed instead, and the signal is reported.
    if (const int signal = PendingInterruption(); signal != 0)
      view.ShowMessage("Signal " + std::to_string(signal) +
                       " came while the control files were replaced; the upgrade was completed first.");
    RecordChoices(state, view);
    return RunOutcome::kUnpacked;
  }
  reported.Show();
  return RunOutcome::kUpdateFailed;
}

void LogWarnings(const InstallState& state, RunView& view) {
  if (state.Warnings > 0) view.AddLogLine(WarningsLine(state.Warnings));
}

}  // namespace

RunOutcome RunInstallation(InstallState& state, RunView& shown, UpgradeList upgrade_list,
                           InstallationWatcher* watcher) {
  RunMessages view(shown, state.Warnings);
  const auto log_line = [&view](std::string_view line) { view.AddLogLine(line); };
  RemoveKilledRunFiles(state.DestDir.str(), log_line);
  RemoveKilledRunDirectories(state.SourceDir.str(), log_line);
  RemoveKilledRunDirectories(host::SystemTempDirectory(), log_line);
  RemoveAbandonedScratchDirectories(host::SystemTempDirectory(), kPreviewScratchPrefix);
  if (!CreateTempDir(state, [] { return TimeTag(); })) {
    const std::string text = "Cannot create a temporary directory in " + state.SourceDir.str() + " or in " +
                             host::SystemTempDirectory() + ".";
    view.AddLogLine(text);
    view.ShowMessage(text);
    return RunOutcome::kFailed;
  }

  const std::uint64_t total_bytes = ScheduledMemberBytes(state);
  std::uint64_t extracted_bytes = 0;
  view.ShowRunProgress(0, total_bytes);
  ZipComponent zipper(ZipObserver{[&view](std::string_view text) { view.ShowMessage(text); },
                                  [&view](std::string_view line) { view.AddLogLine(line); },
                                  [&view] {
                                    view.PumpEvents();
                                    StopIfInterrupted();
                                  }});
  zipper.SetExtractedObserver([&](std::uint64_t bytes) {
    extracted_bytes += bytes;
    view.ShowRunProgress(extracted_bytes, total_bytes);
  });
  {
    // Gone, with its directory, once the schedule has ended in whatever way.
    ExtractionAhead ahead(state);
    UnpackContext context{state, view, zipper, upgrade_list, watcher, &ahead};
    try {
      RunInstallSchedule(
          [&context](std::string_view archive, const std::string& target) { UnpackArchive(archive, target, context); },
          state, view);
      StopIfInterrupted();
    } catch (const RunInterrupted&) {
      DiscardHeldMessageFile(state);
      throw;
    } catch (const ZipError& error) {
      DiscardHeldMessageFile(state);
      // "File:" shows the member that failed, not the last one placed.
      if (!error.Member().empty()) view.ShowFile(Cp866ToUtf8(member_name::BaseName(error.Member())));
      view.ShowMessage(error.Shown());
      return RunOutcome::kFailed;
    } catch (const PlacementError& error) {
      DiscardHeldMessageFile(state);
      view.ShowMessage(error.what());
      return RunOutcome::kFailed;
    }
  }

  if (RemoveTempDirectory(state.TempDir.str())) state.TempDirCreated = false;
  view.AddLogLine("Unpack finished.");
  if (state.Upgrade) {
    const RunOutcome outcome = ApplyUpdateScript(state, view, watcher);
    if (outcome == RunOutcome::kUnpacked) LogWarnings(state, view);
    return outcome;
  }
  view.SetProgress(0);
  return RunOutcome::kUnpacked;
}

void StoreSettings(const SettingsChoices& choices, InstallState& state) {
  state.SysOpName = choices.sysop;
  state.Location = choices.location;
  state.BbsName = choices.bbs_name;
  state.AnswerString = choices.answer_string;
  state.InitString = choices.init_string;
  state.Port = choices.com_port.size() >= 4 ? choices.com_port.substr(3, 1) : std::string();
  state.BaudRate = StrToNum(choices.baud);
}

bool CompleteNewInstallation(InstallState& state, RunView& shown) {
  RunMessages view(shown, state.Warnings);
  view.AddLogLine("Updating CTL files ...");
  view.SetProgress(0);
  view.PumpEvents();
  ReportedLines reported(view);
  const bool written = WriteFreshControlFile(
      state,
      [&view] {
        view.SetProgress(view.Progress() + 10);
        view.PumpEvents();
      },
      reported.Sink(), [&view](std::string_view warning) { view.ShowMessage(warning); });
  if (!written) {
    reported.Show();
    return false;
  }
  RecordChoices(state, view);
  view.SetProgress(100);
  view.AddLogLine("Installation completed.");
  view.AddLogLine("Have a nice BBSing with Kelvane!");
  LogWarnings(state, view);
  return true;
}
