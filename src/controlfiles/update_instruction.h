#pragma once
// One instruction line of the update script.

#include <string>
#include <string_view>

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

/// True when Name names a file of the current directory itself: not empty, not "." or "..", no
/// delimiter, no wildcard, no NUL byte, a name this host takes as an ordinary file's
/// (host::IsOrdinaryFileName), and not the temporary file "install.tmp".
bool IsPlainControlFileName(std::string_view name);

/// True when Name (as a script names a control file) is one of the setup program's own files in
/// the destination: its history, lock, record of the languages, backups or temporary files. A
/// script never edits those.
bool IsSetupOwnFileName(std::string_view name);
