/*
 * Replays an upgrade one instruction at a time. Each instruction, with its block, is written as a
 * small script into the board's directory and run there, and the control file's bytes before and
 * after decide the outcome. Changes stay on disk, so each instruction meets what the earlier ones
 * left. The current directory is switched for the whole replay, because the script and the control
 * files are reached by relative names.
 */
#include "distribution_check/instruction_replay.h"

#include "controlfiles/dos_text.h"
#include "controlfiles/update_script.h"
#include "host/directory_index.h"
#include "host/file_system.h"
#include "host/replacement_file.h"
#include "support/text_utils.h"

namespace {

constexpr std::string_view kScriptName = "kelvane.upd";
// Ends a block as the next line of the whole script did, and is passed over like a remark.
constexpr std::string_view kBlockEnd = "V -";

bool WriteScript(std::string_view text) {
  ReplacementFile script(kScriptName, "kelvane.$$$");
  return script.Write(text) && script.Commit();
}

// Makes Directory current until the replay ends.
class CurrentDirectoryChange {
 public:
  // The old directory is recorded before the change, as the initializer runs ahead of the body.
  explicit CurrentDirectoryChange(const std::string& directory) : previous_(host::CurrentDirectory()) {
    host::ChangeDirectory(directory);
  }
  ~CurrentDirectoryChange() { host::ChangeDirectory(previous_); }
  // A copy would change the directory back a second time when destroyed.
  CurrentDirectoryChange(const CurrentDirectoryChange&) = delete;
  CurrentDirectoryChange& operator=(const CurrentDirectoryChange&) = delete;

 private:
  std::string previous_;
};

}  // namespace

std::optional<std::vector<ReplayedInstruction>> ReplayInstructions(std::string_view script_text, std::string_view version,
                                                                   bool is_alpha, const std::string& directory) {
  const std::optional<std::size_t> start = UpdateStartLine(script_text, version, is_alpha);
  if (!start) return std::nullopt;
  const std::vector<std::string> lines = SplitDosLines(script_text);
  const CurrentDirectoryChange change(directory);
  std::vector<ReplayedInstruction> replayed;
  for (std::size_t i = *start; i < lines.size(); ++i) {
    ReplayedInstruction entry;
    // Lines that are no instruction are skipped without an entry, and the replay runs on to the
    // end of the script.
    if (!ParseUpdateInstruction(lines[i], entry.instruction)) continue;
    entry.line = static_cast<int>(i) + 1;
    // Built anew for each instruction, so that it shows the files as they are now.
    const host::DirectoryIndex board("");
    const bool plain = IsPlainControlFileName(entry.instruction.file_name);
    const bool present = plain && board.HasVisibleFile(entry.instruction.file_name);
    // The block of an add or replace is read only when its control file is there; otherwise the
    // upgrade reads its lines as script lines.
    std::size_t end = i + 1;
    if (present && entry.instruction.kind != kDeleteKey)
      while (end < lines.size() && !EndsUpdateBlock(lines[end])) ++end;
    std::string script;
    for (std::size_t j = i; j < end; ++j) script += DosLine(lines[j]);
    // Needed only if a block was taken and a line of the script ended it. A block that ran to the
    // end of the script is ended by the end of its own script too.
    if (end > i + 1 && end < lines.size()) script += DosLine(kBlockEnd);

    const std::string path = present ? board.Resolve(entry.instruction.file_name) : std::string();
    const std::string before = present ? host::ReadFile(path).value_or("") : std::string();
    entry.before = OutlineOf(before);
    bool passed_over = false;
    UpdateScriptWatch watch;
    // Called by the interpreter during the run below; it tells a passed-over instruction from one
    // that ran and matched nothing.
    watch.not_applied = [&](std::string_view, std::string_view) { passed_over = true; };
    const bool written = WriteScript(script);
    if (written) {
      RunUpdateScript(kScriptName, "", false, {}, {}, &watch);
      host::DeleteFile(kScriptName);
    }

    if (!written) {
      entry.outcome = ReplayedInstruction::kNotTried;
    } else if (!plain) {
      entry.outcome = ReplayedInstruction::kNotApplied;
    } else if (!present || passed_over) {
      entry.outcome = ReplayedInstruction::kFileMissing;
    } else if (host::ReadFile(path).value_or("") != before) {
      entry.outcome = ReplayedInstruction::kChanged;
    } else {
      // Equal bytes do not prove that nothing matched: replacing a key with the very text it
      // already has leaves the file as it was. The outline taken before the run settles it, with
      // section and key in upper case and the section in brackets.
      const bool replaced_in_place =
          entry.instruction.kind == kReplaceKey &&
          entry.before.HasKey("[" + UpperStr(entry.instruction.section) + "]", UpperStr(entry.instruction.key));
      entry.outcome = replaced_in_place ? ReplayedInstruction::kChanged : ReplayedInstruction::kNoMatch;
    }
    replayed.push_back(std::move(entry));
    // The loop's own step then lands on the line that ended the block; with no block, end is i + 1
    // and the next line follows as usual.
    i = end - 1;
  }
  return replayed;
}
