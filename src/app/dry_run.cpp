#include "app/dry_run.h"


#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "controlfiles/fresh_control_file.h"
#include "controlfiles/installed_version.h"
#include "installation/distribution_archives.h"
#include "progress/interruption.h"
#include "progress/placement_outcome.h"
#include "progress/scratch_directory.h"
#include "host/file_system.h"
#include "host/host_path.h"
#include "host/text_encoding.h"
#include "board/destination_lock.h"
#include "board/own_names.h"
#include "run/message_table.h"
#include "progress/temp_dir.h"
#include "support/file_utils.h"
#include "support/text_lines.h"
#include "support/text_utils.h"
#include "support/unified_diff.h"

namespace {

// The lines of a DOS text as a person reads them: split at CR LF, converted from CP866.
std::vector<std::string> DisplayLines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (const std::string_view line : SplitLines(bytes, "\r\n")) lines.push_back(Cp866ToUtf8(line));
  return lines;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that contains From is not
  // replaced again. From must not be empty: an empty string is found at every position and the
  // loop would not end.
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
  return text;
}

// A path of the destination as a person reads it: the member's DOS name converted from CP866.
std::string ShownPath(const std::string& path) {
  const std::size_t name = path.find_last_of(host::kDelimiters) + 1;
  return path.substr(0, name) + Cp866ToUtf8(std::string_view(path).substr(name));
}

// Text with the scratch directory's paths given the real directory's: a name below a root (R:\ or /)
// follows its one delimiter.
std::string Mapped(std::string text, const std::string& scratch, const std::string& real) {
  return Replaced(Replaced(std::move(text), host::Join(scratch, ""), host::Join(real, "")), scratch, real);
}

// Watches the scratch run and views it: what it places, passes over and changes, and what it
// would show, with the scratch paths given back their real names.
class PreviewRecorder : public RunView, public InstallationWatcher {
 public:
  PreviewRecorder(std::string scratch_dest, std::string real_dest, std::string scratch_source, std::string real_source)
      : scratch_dest_(std::move(scratch_dest)),
        real_dest_(std::move(real_dest)),
        scratch_source_(std::move(scratch_source)),
        real_source_(std::move(real_source)) {}

  std::string Real(std::string text) const {
    return Mapped(Mapped(std::move(text), scratch_dest_, real_dest_), scratch_source_, real_source_);
  }

  void AddLogLine(std::string_view) override {}
  void ShowArchive(std::string_view name) override { archive_ = name; }
  void ShowFile(std::string_view) override {}
  void SetProgress(int percent) override { progress_ = percent; }
  int Progress() const override { return progress_; }
  void PumpEvents() override {}
  void ShowMessage(std::string_view text) override { messages.push_back(Real(std::string(text))); }

  bool BeforePlacement(const std::string& installed_path, const std::string&, const std::string&, std::string&) override {
    const std::string real = Real(installed_path);
    const bool replaces = host::Exists(host::ResolvePath(real));
    Place(real, replaces ? PlacementOutcome::kReplaced : PlacementOutcome::kNew);
    return true;
  }
  // The copies hold only the destination's own files; a member is compared with the real one.
  std::string ComparedFile(const std::string& installed_path) override {
    return host::ResolvePath(Real(installed_path));
  }
  void Unchanged(const std::string& installed_path) override { Place(Real(installed_path), PlacementOutcome::kUnchanged); }
  bool BeforeRewrite(const std::string&, std::string_view, std::string&) override { return true; }
  void LeftAsItWas(const std::string& path) override {
    const std::string shown = ShownPath(Real(path));
    if (std::none_of(files.begin(), files.end(), [&](const PreviewedFile& file) { return file.path == shown; }))
      files.push_back({shown, RunFileOutcome::kLeftAsItWas});
  }
  void Rewritten(const std::string& path, std::size_t) override {
    if (std::find(rewritten.begin(), rewritten.end(), path) == rewritten.end()) rewritten.push_back(path);
  }
  void PassedOver(std::string_view member, std::string_view reason) override {
    passed_over.push_back("  " + Cp866ToUtf8(archive_) + "  " + Cp866ToUtf8(member) + ": " + std::string(reason));
  }
  void NotApplied(std::string_view file_name, std::string_view reason) override {
    not_applied.push_back("  " + Cp866ToUtf8(file_name) + ": " + std::string(reason));
  }
  void ScriptStarts(const std::string& script_path) override { script_found = host::Exists(script_path); }
  void ScriptVersionLine(std::string_view version) override { version_lines.push_back(Cp866ToUtf8(version)); }

  std::vector<std::string> messages, passed_over, not_applied, version_lines, rewritten;
  /// Each file the run would place, once, with what the run would do to it.
  std::vector<std::pair<std::string, RunFileOutcome>> placed;
  /// Each file the run would place or rewrite, as the reports for scripts show it.
  std::vector<PreviewedFile> files;
  bool script_found = false;

 private:
  void Place(const std::string& real, PlacementOutcome outcome) {
    if (!placed_set_.insert(real).second) return;
    RunFileOutcome done = RunFileOutcomeOf(outcome);
    // The run removes the update script once it has run: placed where there was none, it changes
    // nothing; one the destination held is gone.
    if (FoldedName(real.substr(real.find_last_of(host::kDelimiters) + 1)) == kUpdateScriptName) {
      if (outcome == PlacementOutcome::kNew) return;
      done = RunFileOutcome::kRemoved;
    }
    placed.emplace_back(real, done);
    files.push_back({ShownPath(real), done});
  }

  std::string scratch_dest_, real_dest_, scratch_source_, real_source_;
  std::string archive_;
  std::set<std::string> placed_set_;
  int progress_ = 0;
};

// The destination's own files (not those below it) are what the checks and the update script
// read: the message file, the control files. Copies of them make the scratch destination.
bool CopyDestinationFiles(const std::string& dest_dir, const std::string& scratch_dest, std::map<std::string, std::string>& before) {
  if (!host::MakeDirectory(scratch_dest)) return false;
  if (!IsDirectory(dest_dir)) return true;
  for (const host::DirEntry& entry : host::ListMatching(host::Join(dest_dir, "*"), host::ListDirectories::kExclude)) {
    if (IsProgramOwnName(entry.name)) continue;
    const std::string source = host::Join(dest_dir, entry.name);
    if (!host::CopyFile(source, host::Join(scratch_dest, entry.name), true)) return false;
    before[entry.name] = host::ReadFile(source).value_or("");
  }
  return true;
}

// The figures the room check compared, as it compared them.
std::string RoomLine(const RoomCheck& room) {
  std::string line = "Room needed: " + std::to_string(room.needed) + " bytes";
  if (room.unit > 1) line += " in blocks of " + std::to_string(room.unit) + " bytes";
  if (room.backup_counted) line += " (with the replaced files the backup keeps)";
  line += room.free_space ? ", " + std::to_string(*room.free_space) + " bytes free in " + room.measured
                          : ", the free space of " + room.measured + " is unknown";
  return line + "\n";
}

// The word before a placed file in the report, padded so that the paths line up.
std::string PlacedFileWord(RunFileOutcome outcome) {
  switch (outcome) {
    case RunFileOutcome::kPlacedNew: return "new       ";
    case RunFileOutcome::kPlacedOver: return "replaces  ";
    case RunFileOutcome::kLeftAsItWas: return "unchanged ";
    case RunFileOutcome::kRemoved: return "removes   ";
    case RunFileOutcome::kRewritten: break;
  }
  return "rewrites  ";
}

// An empty list leaves out its heading too, so callers can pass their lists without testing them.
void Section(std::string& report, const std::string& heading, const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  report += "\n" + heading + "\n";
  for (const std::string& line : lines) report += line + "\n";
}

}  // namespace

DryRunResult RunDryRun(const SetupChoices& choices, const SettingsChoices& settings, UpgradeList upgrade_list,
                       const std::function<void(std::string_view)>& show_message,
                       const std::function<bool(std::string_view)>& ask_question) {
  DryRunResult result;
  InstallState real;
  MessageTable table;
  const std::string current = host::CurrentDirectory();
  // A preview takes no lock: it changes nothing that another run could see.
  DestinationLock unused_lock;
  RoomCheck room;
  if (RunGoSequence(choices, real, table, unused_lock, show_message, ask_question, /*report_empty_destination=*/true,
                    /*create_destination=*/false, &room) == GoOutcome::kStopped)
    return result;

  result.outcome = DryRunOutcome::kWouldFail;
  const ScratchDirectory scratch(host::SystemTempDirectory(), kPreviewScratchPrefix);
  const std::string scratch_dest = host::Join(scratch.Path(), "dest");
  const std::string scratch_source = host::Join(scratch.Path(), "dist");
  std::map<std::string, std::string> before;
  if (scratch.Path().empty() || scratch_dest.size() > decltype(InstallState::DestDir)::kCapacity ||
      !CopyDestinationFiles(real.DestDir.str(), scratch_dest, before) ||
      scratch.LinkDistribution(real.SourceDir.str(), "dist").empty()) {
    const std::string text = "Cannot prepare the preview in " + host::SystemTempDirectory() + ".";
    show_message(text);
    result.report = text + "\n";
    return result;
  }

  InstallState state = real;
  state.DestDir = scratch_dest;
  state.SourceDir = scratch_source;
  host::ChangeDirectory(scratch_dest);
  PreviewRecorder recorder(scratch_dest, real.DestDir.str(), scratch_source, real.SourceDir.str());
  RunOutcome outcome = RunOutcome::kFailed;
  std::string control_file;
  try {
    outcome = RunInstallation(state, recorder, upgrade_list, &recorder);
    // The scratch upgrade completes its control files before it heeds a signal; the preview
    // heeds it now.
    StopIfInterrupted();
    if (outcome == RunOutcome::kUnpacked && !real.Upgrade) {
      InstallState written = state;
      StoreSettings(settings, written);
      written.DestDir = real.DestDir;
      if (WriteFreshControlFile(written, {}, [&recorder](std::string_view line) { recorder.ShowMessage(line); },
                                DateText(), scratch_dest)) {
        control_file = host::ReadFile(host::ResolvePath(host::Join(scratch_dest, "kelvane.ctl"))).value_or("");
      } else {
        outcome = RunOutcome::kUpdateFailed;
      }
    }
  } catch (const RunInterrupted& interrupted) {
    // The scratch copy goes with the preview; nothing else was touched.
    host::ChangeDirectory(current);
    result.outcome = DryRunOutcome::kInterrupted;
    result.signal_number = interrupted.SignalNumber();
    return result;
  }
  if (outcome == RunOutcome::kFailed) ClearTempDir(state);
  host::ChangeDirectory(current);

  const InstalledVersion distribution = ReadInstalledVersion(scratch_dest);
  std::string& report = result.report;
  report = "Dry run: nothing was changed.\n";
  report += std::string(real.Upgrade ? "Upgrade of " : "New installation in ") + real.DestDir.str() + " from " +
            real.SourceDir.str() + "\n";
  if (real.Upgrade) report += "Installed release: " + Cp866ToUtf8(real.PrevVersion.str()) + "\n";
  report += "Distribution's release: " + (distribution.readable ? Cp866ToUtf8(distribution.version) : "unknown") + "\n";
  if (real.Upgrade) {
    std::string versions = recorder.script_found ? "from the installed release's version line" : "no update script";
    for (const std::string& version : recorder.version_lines) versions += ", " + version;
    report += "Update script: " + versions + "\n";
  }
  report += RoomLine(room);
  std::vector<std::string> placed;
  for (const auto& [path, outcome] : recorder.placed) placed.push_back("  " + PlacedFileWord(outcome) + path);
  Section(report, std::string("Files the ") + (real.Upgrade ? "upgrade" : "installation") + " would place:", placed);
  Section(report, "Members passed over:", recorder.passed_over);
  if (real.Upgrade) {
    std::string diffs;
    for (const std::string& path : recorder.rewritten) {
      const std::string name = path.substr(path.find_last_of(host::kDelimiters) + 1);
      const auto old_text = before.find(name);
      const std::string after = host::ReadFile(path).value_or("");
      const std::string shown = ShownPath(recorder.Real(path));
      const bool same = old_text != before.end() && old_text->second == after;
      auto listed = std::find_if(recorder.files.begin(), recorder.files.end(),
                                 [&](const PreviewedFile& file) { return file.path == shown; });
      if (listed == recorder.files.end())
        recorder.files.push_back({shown, same ? RunFileOutcome::kLeftAsItWas : RunFileOutcome::kRewritten});
      diffs += UnifiedDiff(DisplayLines(old_text == before.end() ? std::string() : old_text->second), DisplayLines(after),
                           Cp866ToUtf8(name) + " (installed)", Cp866ToUtf8(name) + " (after the upgrade)");
    }
    if (!diffs.empty()) report += "\nControl files the update script would change:\n" + diffs;
  } else if (!control_file.empty()) {
    report += "\nThe control file kelvane.ctl with the settings:\n";
    for (const std::string& line : DisplayLines(control_file)) report += line + "\n";
  }
  Section(report, "Instructions that would not apply:", recorder.not_applied);
  Section(report, "Messages the run would show:", recorder.messages);
  if (outcome == RunOutcome::kUnpacked) result.outcome = DryRunOutcome::kWouldComplete;
  result.warnings = state.Warnings;
  result.destination = real.DestDir.str();
  result.distribution = real.SourceDir.str();
  if (real.Upgrade) result.installed_release = Cp866ToUtf8(real.PrevVersion.str());
  if (distribution.readable) result.distribution_release = Cp866ToUtf8(distribution.version);
  result.room = room;
  result.files = std::move(recorder.files);
  result.messages = std::move(recorder.messages);
  report += outcome == RunOutcome::kUnpacked ? "\nThe run would complete.\n" : "\nThe run would end with an error.\n";
  return result;
}
