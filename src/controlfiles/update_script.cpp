#include "controlfiles/update_script.h"

#include <string>

#include "controlfiles/dos_text.h"
#include "controlfiles/update_instruction.h"
#include "platform/file_system.h"
#include "support/bounded_string.h"
#include "support/file_utils.h"
#include "support/text_utils.h"

namespace {

constexpr std::size_t kScriptNameCapacity = 80;

// For an alpha release the instructions start one version line earlier: at the entry before
// the version, or, when no entry equals the version, at the second-to-last entry. With fewer
// than two entries and no equal one the version stays.
void AdjustAlphaVersion(const std::string& script_name, OwnedLines& versions, std::string& version) {
  DosTextReader script(script_name);
  std::string line;
  while (script.ReadLine(line)) {
    if (line.size() > 2 && line.starts_with("V ")) versions.Add(std::string_view(line).substr(2));
  }
  bool found = false;
  for (std::int32_t i = 0; i < versions.Count(); ++i) {
    if (versions.At(i) != version) continue;
    found = true;
    if (i > 0) version = versions.At(i - 1);
  }
  if (!found && versions.Count() >= 2) version = versions.At(versions.Count() - 2);
  versions.Clear();
}

// Reads the script up to and including the line of the version.
void SkipToVersionLine(DosTextReader& script, const std::string& version) {
  std::string line;
  while (script.ReadLine(line)) {
    if (line.starts_with('V') && GetWord(2, line, kSpaceOnly) == version) return;
  }
}

}  // namespace

bool RunUpdateScript(std::string_view script_name, std::string_view version, bool prev_version_is_alpha,
                     const std::function<void(std::string_view)>& log_line, const std::function<void()>& pump,
                     const UpdateScriptWatch* watch) {
  const std::string script = CutAt(script_name, kScriptNameCapacity);
  if (!FileFound(script)) return true;

  OwnedLines block;
  std::string target = CutAt(version, Text::kCapacity);
  if (prev_version_is_alpha) AdjustAlphaVersion(script, block, target);

  UpdateRun run(script, block, log_line);
  run.watch = watch;
  if (!run.script.IsOpen()) {
    run.Report(script + " cannot be read; no control file was changed");
    return false;
  }
  if (!target.empty()) SkipToVersionLine(run.script, target);

  std::string line;
  UpdateInstruction instruction;
  while (run.NextLine(line)) {
    if (watch && watch->version_line && line.starts_with("V ")) watch->version_line(std::string_view(line).substr(2));
    if (ParseUpdateInstruction(line, instruction)) ApplyUpdateInstruction(instruction, run);
    if (pump) pump();
  }
  WritePendingEdits(run);
  if (run.script.Failed()) run.Report(script + " could not be read to its end");
  if (!fs_layer::DeleteFile(script)) run.Report(script + " could not be deleted");
  return !run.any_failure;
}
