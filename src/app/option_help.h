#pragma once
// The options as --help lists them: one table, from which the help text and the bash completion
// are both made, so that neither leaves an option out.

#include <string>
#include <vector>

#include "host/console.h"

/// One option as --help describes it and the bash completion completes it.
struct OptionHelp {
  enum class Group { kUnattended, kOther };
  /// What the completion offers for the option's value.
  enum class Completion { kNothing, kDirectory, kFile, kWords, kWordList };
  Group group = Group::kUnattended;
  std::vector<std::string> names;  ///< "--help" and its short form "-h"; the long one last
  std::string value;               ///< the value's name ("DIR", "OLD NEW"); empty: takes none
  Completion completion = Completion::kNothing;
  std::vector<std::string> words;  ///< the fixed values (kWords), or the list's items (kWordList)
  std::string description;         ///< "\n" starts a continuation line
};

/// Every option the build takes, in the order --help lists them; --text only where the build has
/// the terminal's dialogs.
std::vector<OptionHelp> OptionHelpTable(bool terminal_dialogs = host::kHasTerminalDialogs);
