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

// The alpha adjustment lists the text after "V " of every line that starts so.
bool IsVersionListLine(std::string_view line) { return line.size() > 2 && line.starts_with("V "); }

// For an alpha release the instructions start one version line earlier: at the entry before
// the version, or, when no entry equals the version, at the second-to-last entry. With fewer
// than two entries and no equal one the version stays.
void AdjustAlphaVersion(const std::vector<std::string>& versions, std::string& version) {
  bool found = false;
  for (std::size_t i = 0; i < versions.size(); ++i) {
    if (versions[i] != version) continue;
    found = true;
    if (i > 0) version = versions[i - 1];
  }
  if (!found && versions.size() >= 2) version = versions[versions.size() - 2];
}

void AdjustAlphaVersion(const std::string& script_name, std::string& version) {
  DosTextReader script(script_name);
  std::vector<std::string> versions;
  std::string line;
  while (script.ReadLine(line)) {
    if (IsVersionListLine(line)) versions.emplace_back(std::string_view(line).substr(2));
  }
  AdjustAlphaVersion(versions, version);
}

// The line from which the instructions for Version are carried out.
bool IsStartLine(std::string_view line, const std::string& version) {
  return line.starts_with('V') && GetWord(2, line, kSpaceOnly) == version;
}

// Reads the script up to and including the line of the version.
void SkipToVersionLine(DosTextReader& script, const std::string& version) {
  std::string line;
  while (script.ReadLine(line)) {
    if (IsStartLine(line, version)) return;
  }
}

}  // namespace

bool RunUpdateScript(std::string_view script_name, std::string_view version, bool prev_version_is_alpha,
                     const std::function<void(std::string_view)>& log_line, const std::function<void()>& pump,
                     const std::function<void(std::string_view)>& warn) {
  const std::string script = CutAt(script_name, kScriptNameCapacity);
  if (!FileFound(script)) return true;

  OwnedLines block;
  std::string target = CutAt(version, Text::kCapacity);
  if (prev_version_is_alpha) AdjustAlphaVersion(script, target);

  UpdateRun run(script, block, log_line);
  run.warn = warn;
  if (!run.script.IsOpen()) {
    run.Report(script + " cannot be read; no control file was changed");
    return false;
  }
  if (!target.empty()) SkipToVersionLine(run.script, target);

  std::string line;
  UpdateInstruction instruction;
  while (run.NextLine(line)) {
    if (ParseUpdateInstruction(line, instruction)) ApplyUpdateInstruction(instruction, run);
    if (pump) pump();
  }
  WritePendingEdits(run);
  if (run.script.Failed()) run.Report(script + " could not be read to its end");
  if (!fs_layer::DeleteFile(script)) run.Report(script + " could not be deleted");
  return !run.any_failure;
}

bool UpdateScriptCarries(std::string_view script_text, std::string_view version, bool prev_version_is_alpha,
                         std::vector<std::string>& versions) {
  const std::vector<std::string> lines = SplitDosLines(script_text);
  std::vector<std::string> listed;
  versions.clear();
  for (const std::string& line : lines) {
    if (!IsVersionListLine(line)) continue;
    listed.emplace_back(std::string_view(line).substr(2));
    if (std::string word = GetWord(2, line, kSpaceOnly); !word.empty()) versions.push_back(std::move(word));
  }
  std::string target = CutAt(version, Text::kCapacity);
  if (prev_version_is_alpha) AdjustAlphaVersion(listed, target);
  if (target.empty()) return true;
  for (const std::string& line : lines)
    if (IsStartLine(line, target)) return true;
  return false;
}
