#pragma once
// The command line of the installer: what each option means and how its value is checked.
// Parsing touches nothing on disk.

#include <string>
#include <string_view>
#include <vector>

#include "host/console.h"
#include "installation/settings_defaults.h"
#include "installation/user_languages.h"

/// The unattended run's choices, one per control of the two dialogs. Paths are absolute host
/// paths (or empty where the user gave an empty destination); texts are as typed (UTF-8).
struct UnattendedOptions {
  std::string from;
  std::string to;
  bool upgrade = false;
  bool overwrite_installation = false;  ///< a new installation may replace an installed board
  int lang_doc_index = 0;   ///< langDoc: 0 English, 1 Russian
  int lang_prog_index = 0;  ///< langProg: 0 English, 1 Russian, 2 German
  int lang_user_index = kDefaultUserLanguageSet;  ///< langUser: an index of kUserLanguageSets
  /// Which languages the command line gave; an upgrade takes the others from the installation's record.
  bool doc_lang_given = false, msg_lang_given = false, user_langs_given = false;
  std::string sysop{kDefaultSysOp};
  std::string bbs_name{kDefaultBbsName};
  std::string location{kDefaultLocation};
  int port = kDefaultComPort;  ///< 1..kComPortCount
  std::string baud{kBaudRates[kDefaultBaudRate]};
  std::string init_string{kDefaultInitString};
  std::string answer_string{kDefaultAnswerString};
  std::string log_file;  ///< empty: no log file
  bool dry_run = false;   ///< check and show what the run would do; change nothing
  bool keep_backup = true;  ///< off: --no-backup
  int keep_backups = 3;
  /// --check's --previous (any number of times): the distributions of earlier releases; the
  /// older distribution of --draft-update-script.
  std::vector<std::string> previous;
  bool json = false;  ///< --json: the report as one JSON document on standard output
};

enum class CommandAction { kUnattended, kRollback, kHistory, kHelp, kVersion, kCheck, kDraftUpdateScript, kUsageError };

struct ParsedCommand {
  CommandAction action = CommandAction::kUsageError;
  UnattendedOptions options;
  std::string error;  ///< for kUsageError: what was wrong, one line
  std::vector<std::string> given;  ///< the options given, by name ("--sysop"), in order
};

/// Parses the arguments after the program name. --from, --to and --log paths are made absolute
/// against CurrentDirectory (".." and "." read as a shell's cd reads them), since the run changes
/// the current directory; --from defaults to CurrentDirectory and --to to DefaultDestination. The
/// first --help (or -h) or --version ends parsing with that action; "--check DIR", given alone,
/// checks the distribution DIR (made absolute into From), with "--previous OLD" (into Previous;
/// it may be given several times) also the upgrade path from each OLD; "--draft-update-script OLD NEW", given alone, takes OLD into
/// Previous and NEW into From; "--" ends the options. Any unknown
/// option, missing or invalid value, repeated option, stray argument, or option given without
/// --unattended is a usage error. --rollback (with --unattended) and --history take only --to (and
/// --rollback also --log and --dry-run). --json goes with --check, --history and --dry-run only.
ParsedCommand ParseCommandLine(const std::vector<std::string_view>& args, std::string_view current_directory,
                               std::string_view default_destination);

/// The short usage shown after a usage error; --text only where the build has the terminal's
/// dialogs.
std::string ShortUsage(std::string_view program, bool terminal_dialogs = host::kHasTerminalDialogs);

/// The full description of the options, for --help (see option_help.h).
std::string HelpText(std::string_view program, bool terminal_dialogs = host::kHasTerminalDialogs);
