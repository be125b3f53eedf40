/*
 * Turns the argument words into one ParsedCommand: an action, the options' values and, on failure,
 * a one-line error. The parser walks the words once, looks each up in a table, checks and stores
 * its value at once, and notes which options were seen. Rules about combinations wait until the
 * walk is over, because options may come in any order. A failure at any point ends parsing with
 * the usage-error action, so the first problem found is the one reported. The same option table
 * also decides whether a word may serve as the value of the option before it.
 */
#include "app/command_options.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string>

#include "host/host_path.h"
#include "installation/languages.h"
#include "host/ascii.h"

namespace {

// These ids, not the spellings, are what repeats and combinations are checked by, so two spellings
// of one option share an id, as -h and --help do.
enum class OptionId {
  kUnattended, kHelp, kVersion, kCheck, kFrom, kTo, kUpgrade, kOverwriteInstallation, kDocLang, kMsgLang, kUserLangs,
  kSysop, kBbsName, kLocation, kPort, kBaud, kInitString, kAnswerString, kLog,
  kDryRun, kRollback, kNoBackup, kKeepBackups, kHistory, kPrevious, kDraftUpdateScript, kJson, kText,
};

struct OptionSpec {
  std::string_view name;
  OptionId id;
  bool takes_value;
};

// A new option needs a row here and its handling in Parser: in Apply when it takes a value, in
// Parse's list of flags when it does not. Adding a name also stops that word from being accepted
// as a separately written value.
constexpr OptionSpec kOptions[] = {
    {"--unattended", OptionId::kUnattended, false}, {"--help", OptionId::kHelp, false},
    {"--version", OptionId::kVersion, false},       {"--from", OptionId::kFrom, true},
    {"--to", OptionId::kTo, true},                  {"--upgrade", OptionId::kUpgrade, false},
    {"--doc-lang", OptionId::kDocLang, true},       {"--msg-lang", OptionId::kMsgLang, true},
    {"--user-langs", OptionId::kUserLangs, true},   {"--sysop", OptionId::kSysop, true},
    {"--bbs-name", OptionId::kBbsName, true},       {"--location", OptionId::kLocation, true},
    {"--port", OptionId::kPort, true},              {"--baud", OptionId::kBaud, true},
    {"--init-string", OptionId::kInitString, true}, {"--answer-string", OptionId::kAnswerString, true},
    {"--log", OptionId::kLog, true},                {"--overwrite-installation", OptionId::kOverwriteInstallation, false},
    {"-h", OptionId::kHelp, false},                 {"--check", OptionId::kCheck, true},
    {"--dry-run", OptionId::kDryRun, false},        {"--rollback", OptionId::kRollback, false},
    {"--no-backup", OptionId::kNoBackup, false},    {"--keep-backups", OptionId::kKeepBackups, true},
    {"--history", OptionId::kHistory, false},       {"--previous", OptionId::kPrevious, true},
    {"--draft-update-script", OptionId::kDraftUpdateScript, true},
    {"--json", OptionId::kJson, false},             {"--text", OptionId::kText, false},
};

// Names must match exactly and in full: "--up" does not find --upgrade. Null means the word is no
// option, which Parse also uses to tell values from options.
const OptionSpec* FindOption(std::string_view name) {
  for (const OptionSpec& spec : kOptions)
    if (spec.name == name) return &spec;
  return nullptr;
}

// The position in kLanguageNames is cast straight to Language, so that table must keep the enum's
// order. The text is lowered before the comparison, so "RUSSIAN" matches a lower-case table entry.
std::optional<Language> ParseLanguage(std::string_view text) {
  const std::string word = AsciiLower(text);
  for (std::size_t i = 0; i < kLanguageNames.size(); ++i)
    if (word == kLanguageNames[i].word || word == kLanguageNames[i].abbreviation) return static_cast<Language>(i);
  return std::nullopt;
}

// The item of List that Text names; nullopt when it names no language of the list.
template <std::size_t N>
std::optional<int> ParseListedLanguage(std::string_view text, const std::array<Language, N>& list) {
  // An unknown word and a known language that this list lacks end the same way, in nullopt. The
  // result is a position in List, not the Language value, and the two can differ.
  const auto language = ParseLanguage(text);
  const auto* item = language ? std::find(list.begin(), list.end(), *language) : list.end();
  if (item == list.end()) return std::nullopt;
  return static_cast<int>(item - list.begin());
}

// Collects the names as flags and then looks for the set with the same flags, so order and repeats
// do not matter: "german,english" and "english,german,english" give the same index. One unknown
// name rejects the whole list.
std::optional<int> ParseUserLanguages(std::string_view list) {
  std::array<bool, kLanguageNames.size()> chosen{};  // by Language
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = list.find(',', start);
    // Without a further comma the count is huge, and substr cuts it to the rest of the text.
    const auto language = ParseLanguage(list.substr(start, comma - start));
    if (!language) return std::nullopt;
    chosen[static_cast<std::size_t>(*language)] = true;
    if (comma == std::string_view::npos) break;
    // For "english," start becomes 8, the length of the text. substr still allows that position
    // and yields an empty name, which is looked up like the others.
    start = comma + 1;
  }
  const UserLanguages languages{chosen[kEnglish], chosen[kRussian], chosen[kGerman]};
  const auto* it = std::find_if(kUserLanguageSets.begin(), kUserLanguageSets.end(),
                                [&](const UserLanguageSet& entry) { return entry.languages == languages; });
  return static_cast<int>(it - kUserLanguageSets.begin());
}

// The baud rates separated by spaces.
std::string BaudRateList() {
  std::string list;
  for (std::string_view rate : kBaudRates) list += (list.empty() ? "" : " ") + std::string(rate);
  return list;
}

bool HasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    // Where char is signed, the bytes of non-ASCII UTF-8 letters are negative and would count as
    // below 0x20 without this cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

// Serves one command line: result_ and seen_ gather state during Parse and are not reset, so each
// parse needs a new object.
class Parser {
 public:
  Parser(std::string_view current_directory, std::string_view default_destination)
      : current_directory_(current_directory) {
    // These defaults stay unless an option replaces them, and they are stored as passed in,
    // without AbsolutePath.
    result_.options.from = std::string(current_directory);
    result_.options.to = std::string(default_destination);
  }

  ParsedCommand Parse(const std::vector<std::string_view>& args) {
    bool unattended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
      std::string_view arg = args[i];
      std::optional<std::string_view> inline_value;
      // The first "=" splits the word, so a value may hold more of them: "--init-string=A=B" gives
      // the value "A=B". "--log=" gives an empty value, which differs from none.
      if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
        inline_value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
      }
      if (arg == "--") {
        // The end of the options: what follows is no option, and the installer takes no operands.
        if (i + 1 < args.size()) return Fail("unexpected argument '" + std::string(args[i + 1]) + "'");
        // Leaves the loop rather than the method, so the combination checks below still apply.
        break;
      }
      const OptionSpec* spec = arg.starts_with("-") ? FindOption(arg) : nullptr;
      if (!spec) return Fail(arg.starts_with("-") ? "unknown option '" + std::string(arg) + "'"
                                                  : "unexpected argument '" + std::string(arg) + "'");
      // Help and version return before the repeat and combination checks, but errors in earlier
      // words win: "--bogus --help" is a usage error.
      if (spec->id == OptionId::kHelp) return Done(CommandAction::kHelp);
      if (spec->id == OptionId::kVersion) return Done(CommandAction::kVersion);
      // The insertion stands first in the condition so that --previous is recorded too, although
      // it alone may be repeated.
      if (!seen_.insert(spec->id).second && spec->id != OptionId::kPrevious)
        return Fail("option " + std::string(spec->name) + " given twice");
      result_.given.emplace_back(spec->name);
      if (!spec->takes_value) {
        if (inline_value) return Fail("option " + std::string(spec->name) + " takes no value");
        if (spec->id == OptionId::kUnattended) unattended = true;
        if (spec->id == OptionId::kUpgrade) result_.options.upgrade = true;
        if (spec->id == OptionId::kDryRun) result_.options.dry_run = true;
        if (spec->id == OptionId::kJson) result_.options.json = true;
        if (spec->id == OptionId::kNoBackup) result_.options.keep_backup = false;
        if (spec->id == OptionId::kOverwriteInstallation) result_.options.overwrite_installation = true;
        continue;
      }
      std::string_view value;
      // A separate word that is exactly an option name is not taken as a value, so "--sysop
      // --upgrade" reports a missing value instead of swallowing --upgrade. The form
      // "--sysop=--upgrade" can still pass such a text.
      if (inline_value) {
        value = *inline_value;
      } else if (i + 1 < args.size() && !FindOption(args[i + 1])) {
        value = args[++i];
      } else {
        return Fail("option " + std::string(spec->name) + " needs a value");
      }
      // On false, Apply has already put the action and the error into result_.
      if (!Apply(*spec, value)) return result_;
      if (spec->id == OptionId::kDraftUpdateScript) {
        // The second value: the distribution of the newer release.
        if (i + 1 == args.size() || FindOption(args[i + 1])) return Fail("option --draft-update-script needs OLD and NEW");
        // Advancing i consumes NEW; otherwise the next round would refuse it as a stray argument.
        // OLD may come inline, as in "--draft-update-script=OLD NEW".
        const std::string_view newer = args[++i];
        if (newer.empty()) return Fail("invalid value '' for --draft-update-script (a directory)");
        result_.options.from = AbsolutePath(newer);
      }
    }
    // Alone, --text never reaches the parser: the program shows the terminal's dialogs for it.
    if (seen_.contains(OptionId::kText)) return Fail("option --text takes no other option");
    if (seen_.contains(OptionId::kJson) && !seen_.contains(OptionId::kCheck) && !seen_.contains(OptionId::kHistory) &&
        !seen_.contains(OptionId::kDryRun))
      return Fail("option --json works only with --check, --history and --dry-run");
    if (seen_.contains(OptionId::kCheck)) {
      if (!OnlyWith(OptionId::kCheck, {OptionId::kPrevious, OptionId::kJson}))
        return Fail("option --check takes no other option but --previous and --json");
      return Done(CommandAction::kCheck);
    }
    // A command line with --check has returned by now, so --previous here stands without it.
    if (seen_.contains(OptionId::kPrevious)) return Fail("option --previous works only with --check");
    if (seen_.contains(OptionId::kDraftUpdateScript)) {
      // The set holds this option itself, so a size above 1 means another was given.
      if (seen_.size() > 1) return Fail("option --draft-update-script takes no other option");
      return Done(CommandAction::kDraftUpdateScript);
    }
    if (seen_.count(OptionId::kHistory) != 0) {
      if (!OnlyWith(OptionId::kHistory, {OptionId::kTo, OptionId::kJson})) return Fail("--history takes only --to and --json");
      return Done(CommandAction::kHistory);
    }
    // The actions that work without --unattended have all returned above. An empty argument list
    // also ends here, as does --rollback on its own.
    if (!unattended) return Fail("the options work only with --unattended");
    if (seen_.count(OptionId::kRollback) != 0) {
      // --unattended must be in the list because the check above requires it.
      if (!OnlyWith(OptionId::kRollback, {OptionId::kUnattended, OptionId::kTo, OptionId::kLog, OptionId::kDryRun, OptionId::kJson}))
        return Fail("--rollback takes only --to, --log, --dry-run and --json");
      return Done(CommandAction::kRollback);
    }
    if (result_.options.upgrade && result_.options.overwrite_installation)
      return Fail("--overwrite-installation is for a new installation, not with --upgrade");
    return Done(CommandAction::kUnattended);
  }

 private:
  ParsedCommand Done(CommandAction action) {
    result_.action = action;
    return result_;
  }

  // True when no option but Action and those Allowed was given.
  bool OnlyWith(OptionId action, std::initializer_list<OptionId> allowed) const {
    return std::all_of(seen_.begin(), seen_.end(), [&](OptionId id) {
      return id == action || std::find(allowed.begin(), allowed.end(), id) != allowed.end();
    });
  }

  // Options stored before the error stay in the result, so callers must look at the action first.
  ParsedCommand Fail(std::string error) {
    result_.action = CommandAction::kUsageError;
    result_.error = std::move(error);
    return result_;
  }

  // Relative to the directory current at the start, as a shell's cd reads it.
  std::string AbsolutePath(std::string_view path) const {
    return host::Normalized(host::Absolute(path, current_directory_));
  }

  bool Invalid(const OptionSpec& spec, std::string_view value, std::string_view allowed) {
    // A value with control characters is left out of the message, which keeps the error to one
    // line.
    const std::string shown = HasControlCharacter(value) ? std::string() : "'" + std::string(value) + "' ";
    Fail("invalid value " + shown + "for " + std::string(spec.name) + " (" + std::string(allowed) + ")");
    return false;
  }

  // Returns true once the value is stored, or false with the usage error in result_.
  bool Apply(const OptionSpec& spec, std::string_view value) {
    UnattendedOptions& o = result_.options;
    switch (spec.id) {
      case OptionId::kPrevious:
      case OptionId::kDraftUpdateScript:
        if (value.empty()) return Invalid(spec, value, "a directory");
        // Order is kept, and RunCommandLine takes the front entry as OLD for
        // --draft-update-script.
        o.previous.push_back(AbsolutePath(value));
        return true;
      case OptionId::kFrom:
      case OptionId::kCheck:
        if (value.empty()) return Invalid(spec, value, "a directory");
        // Sharing this field causes no clash, since --check refuses --from.
        o.from = AbsolutePath(value);
        return true;
      case OptionId::kTo:
        // An empty destination goes on to the Go checks, which refuse it like the dialog does.
        o.to = value.empty() ? std::string() : AbsolutePath(value);
        return true;
      case OptionId::kLog:
        if (value.empty()) return Invalid(spec, value, "a file");
        o.log_file = AbsolutePath(value);
        return true;
      case OptionId::kDocLang: {
        const auto item = ParseListedLanguage(value, kDocLanguages);
        if (!item) return Invalid(spec, value, "english or russian");
        o.lang_doc_index = *item;
        o.doc_lang_given = true;
        return true;
      }
      case OptionId::kMsgLang: {
        const auto item = ParseListedLanguage(value, kMsgLanguages);
        if (!item) return Invalid(spec, value, "english, russian or german");
        o.lang_prog_index = *item;
        o.msg_lang_given = true;
        return true;
      }
      case OptionId::kUserLangs: {
        const auto index = ParseUserLanguages(value);
        if (!index) return Invalid(spec, value, "a comma-separated list of english, russian, german");
        o.lang_user_index = *index;
        o.user_langs_given = true;
        return true;
      }
      case OptionId::kPort:
        // The length test comes first so that value[0] exists. The single digit is then compared
        // as a character, which requires kComPortCount to be at most 9.
        if (value.size() != 1 || value[0] < '1' || value[0] > '0' + kComPortCount)
          return Invalid(spec, value, "1 to " + std::to_string(kComPortCount));
        o.port = value[0] - '0';
        return true;
      case OptionId::kBaud:
        // Rates are compared and stored as text, so "09600" does not match "9600".
        if (std::find(std::begin(kBaudRates), std::end(kBaudRates), value) == std::end(kBaudRates))
          return Invalid(spec, value, BaudRateList());
        o.baud = std::string(value);
        return true;
      case OptionId::kKeepBackups:
        // At most three digits keeps stoi within range, and the digit test refuses signs and
        // spaces, which stoi would accept. "007" is stored as 7.
        if (value.empty() || value.size() > 3 || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
          return Invalid(spec, value, "a number from 0 to 999");
        o.keep_backups = std::stoi(std::string(value));
        return true;
      case OptionId::kSysop:
      case OptionId::kBbsName:
      case OptionId::kLocation:
      case OptionId::kInitString:
      case OptionId::kAnswerString:
        // A line break typed here would start a new line in the control file.
        if (HasControlCharacter(value)) return Invalid(spec, value, "text without control characters");
        // An empty text is accepted and replaces the default.
        TextField(spec.id) = std::string(value);
        return true;
      // Flags do not get here, as Parse handles them itself. A new value option without its own
      // case would be accepted and its value dropped.
      default:
        return true;
    }
  }

  // Call this just for the five text options: any other id would land on answer_string.
  std::string& TextField(OptionId id) {
    UnattendedOptions& o = result_.options;
    switch (id) {
      case OptionId::kSysop: return o.sysop;
      case OptionId::kBbsName: return o.bbs_name;
      case OptionId::kLocation: return o.location;
      case OptionId::kInitString: return o.init_string;
      default: return o.answer_string;
    }
  }

  std::string current_directory_;
  ParsedCommand result_;
  std::set<OptionId> seen_;
};

}  // namespace

ParsedCommand ParseCommandLine(const std::vector<std::string_view>& args, std::string_view current_directory,
                               std::string_view default_destination) {
  return Parser(current_directory, default_destination).Parse(args);
}

std::string ShortUsage(std::string_view program, bool terminal_dialogs) {
  // "or:" continues the usage, as help2man reads it for the manual's synopsis.
  const std::string p(program);
  // The text ends in a newline, and UsageError appends it directly after its error line.
  return "Usage: " + p + " --unattended [OPTIONS]\n"
         "  or:  " + p + (terminal_dialogs ? " [--text]\n" : "\n") +
         "  or:  " + p + " --unattended --rollback [--to DIR] [--log FILE] [--dry-run [--json]]\n"
         "  or:  " + p + " --history [--to DIR] [--json]\n"
         "  or:  " + p + " --check DIR [--previous OLD]... [--json]\n"
         "  or:  " + p + " --draft-update-script OLD NEW\n"
         "  or:  " + p + " -h | --help | --version\n" +
         (terminal_dialogs ? "Without options it shows the setup dialog (in the terminal with --text, or where no display\n"
                             "is found); --unattended installs without windows.\n"
                           : "Without options it shows the setup dialog; --unattended installs without windows.\n");
}
