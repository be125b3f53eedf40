#pragma once
// One instruction of the update script and the run state that the script loop and the
// instruction share.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "controlfiles/dos_text.h"
#include "platform/file_system.h"
#include "support/string_collection.h"

enum InstructionKind : int { kDeleteKey = 0, kAddKey = 1, kReplaceKey = 2 };

struct UpdateInstruction {
  InstructionKind kind = kDeleteKey;
  bool all_occurrences = false;
  std::string file_name;  ///< cut at 12 characters
  std::string section;    ///< cut at 30 characters, as the script spells it
  std::string key;        ///< cut at 30 characters, as the script spells it
};

/// Splits an instruction line into its fields; false when its first word does not start with
/// "!", "%" or "+", or when its second word is exactly "V".
bool ParseUpdateInstruction(std::string_view line, UpdateInstruction& instruction);

/// The texts of one block (or of the version list) in a StringCollection. Every text stays valid
/// until this object is destroyed, also after Clear; the destructor releases them all.
class OwnedLines {
 public:
  OwnedLines() = default;
  ~OwnedLines();
  OwnedLines(const OwnedLines&) = delete;
  OwnedLines& operator=(const OwnedLines&) = delete;

  void Add(std::string_view text);
  void Clear();
  std::int32_t Count() const { return lines_.Count; }
  /// The text at Index (0 <= Index < Count), NUL bytes included.
  std::string_view At(std::int32_t index) const;

 private:
  StringCollection lines_{5, 5};
  std::vector<std::size_t> lengths_;  // of the texts in lines_, which may hold NUL bytes
  std::vector<char*> owned_;
};

/// An instruction whose edit waits to be written, with its block.
struct PendingEdit {
  UpdateInstruction instruction;
  std::vector<std::string> block;
};

/// What RunUpdateScript and ApplyUpdateInstruction share for one run.
struct UpdateRun {
  UpdateRun(std::string_view script_name, OwnedLines& block_lines,
            const std::function<void(std::string_view)>& log)
      : script(script_name), block(block_lines), log_line(log) {}

  /// The pending line if one waits, else the next script line; false when neither is left.
  bool NextLine(std::string& line);
  /// Reports a refusal or failure and remembers that one happened.
  void Report(std::string_view text);

  DosTextReader script;
  std::string pending;
  bool has_pending = false;
  bool control_file_existed = false;
  OwnedLines& block;
  const std::function<void(std::string_view)>& log_line;
  bool any_failure = false;
  /// The current directory, which holds the control files; the run is the only one to change it.
  fs_layer::DirectoryIndex directory{""};
  /// Consecutive instructions for the control file at edits_path, not yet written.
  std::string edits_path;
  std::vector<PendingEdit> edits;
  std::size_t edits_block_bytes = 0;
};

/// True when Line ends the block of an add or replace: an instruction or a version line starts
/// in its first column.
bool EndsUpdateBlock(std::string_view line);

/// True when Name names a file of the current directory itself: not empty, not "." or "..", no
/// delimiter, no wildcard, no NUL byte, and not the temporary file "install.tmp".
bool IsPlainControlFileName(std::string_view name);

/// Carries out one instruction on its control file in the current directory through
/// "install.tmp". A missing file or a name that is not plain skips the instruction (its block
/// stays in the script for the loop to pass over); otherwise the block of an add or replace is
/// read from the script first. Consecutive instructions for the same file are written together,
/// in one pass, when an instruction for another file comes, before a refusal is reported, and by
/// WritePendingEdits; the file then holds exactly what carrying them out one by one gives. The
/// file is replaced only by a complete synced copy; when it cannot be, it stays as it was and the
/// run reports why, once for each of those instructions.
void ApplyUpdateInstruction(const UpdateInstruction& instruction, UpdateRun& run);

/// Writes the edits that wait (see ApplyUpdateInstruction); nothing when none does.
void WritePendingEdits(UpdateRun& run);
