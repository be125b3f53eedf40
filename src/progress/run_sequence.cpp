#include "progress/run_sequence.h"

#include <functional>
#include <string>

#include "controlfiles/fresh_control_file.h"
#include "controlfiles/update_script.h"
#include "installation/temporary_names.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/zip_archive.h"
#include "progress/held_message_file.h"
#include "progress/install_schedule.h"
#include "progress/temp_dir.h"
#include "progress/unpack_archive.h"
#include "support/file_utils.h"
#include "support/text_utils.h"

namespace {

// A run that was killed while it replaced a control file leaves the temporary file of the
// control-file writer or of the update script behind. The names are this program's own, so the
// next run clears them from the destination.
void RemoveLeftoverTemporaryFiles(const InstallState& state) {
  for (std::string_view name : kDestinationTempFiles) {
    const std::string path = AddBackslash(state.DestDir.str()) + std::string(name);
    if (FileFound(path)) fs_layer::DeleteFile(path);
  }
}

// Passes the lines of a control-file step to the run log and keeps them, so that a failure can
// also be shown where the user looks: in a message box, or on standard error.
class ReportedLines {
 public:
  explicit ReportedLines(RunView& view) : view_(view) {}
  std::function<void(std::string_view)> Sink() {
    return [this](std::string_view line) {
      view_.AddLogLine(line);
      if (!text_.empty()) text_ += '\n';
      text_ += line;
    };
  }
  void Show() const {
    if (!text_.empty()) view_.ShowMessage(text_);
  }

 private:
  RunView& view_;
  std::string text_;
};

RunOutcome ApplyUpdateScript(InstallState& state, RunView& view) {
  fs_layer::ChangeDirectory(state.DestDir);
  view.AddLogLine("Updating CTL files ...");
  ReportedLines reported(view);
  const auto log_line = reported.Sink();
  bool updated = RunUpdateScript("kelvane.upd", state.PrevVersion, state.PrevVersionIsAlpha, log_line,
                                 [&view] { view.PumpEvents(); });
  if (updated && !CommitHeldMessageFile(state)) {
    log_line(std::string(kMainMessageFile) + " was not replaced by the new release's message file");
    updated = false;
  }
  // Without every change of the script the installation keeps its release, so the upgrade can
  // be run again.
  if (!updated) DiscardHeldMessageFile(state);
  EraseFile("kelvane.upd");
  fs_layer::ChangeDirectory(state.SourceDir);
  if (updated) return RunOutcome::kUnpacked;
  reported.Show();
  return RunOutcome::kUpdateFailed;
}

}  // namespace

RunOutcome RunInstallation(InstallState& state, RunView& view, UpgradeList upgrade_list) {
  RemoveLeftoverTemporaryFiles(state);
  if (!CreateTempDir(state, [] { return TimeTag(); })) {
    const std::string text = "Cannot create a temporary directory in " + state.SourceDir.str() + " or in " +
                             host::SystemTempDirectory() + ".";
    view.AddLogLine(text);
    view.ShowMessage(text);
    return RunOutcome::kFailed;
  }

  ZipComponent zipper(ZipObserver{[&view](std::string_view text) { view.ShowMessage(text); },
                                  [&view](std::string_view line) { view.AddLogLine(line); },
                                  [&view] { view.PumpEvents(); }});
  UnpackContext context{state, view, zipper, upgrade_list};
  try {
    RunInstallSchedule([&context](std::string_view archive) { UnpackArchive(archive, context); }, state, view);
  } catch (const ZipError& error) {
    DiscardHeldMessageFile(state);
    view.ShowMessage(error.what());
    return RunOutcome::kFailed;
  } catch (const PlacementError& error) {
    DiscardHeldMessageFile(state);
    view.ShowMessage(error.what());
    return RunOutcome::kFailed;
  }

  if (fs_layer::RemoveDirectory(state.TempDir)) state.TempDirCreated = false;
  view.AddLogLine("Unpack finished.");
  if (state.Upgrade) return ApplyUpdateScript(state, view);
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

bool CompleteNewInstallation(const InstallState& state, RunView& view) {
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
      reported.Sink());
  if (!written) {
    reported.Show();
    return false;
  }
  view.SetProgress(100);
  view.AddLogLine("Installation completed.");
  view.AddLogLine("Have a nice BBSing with Kelvane!");
  return true;
}
