/*
 * Holds the table of options and lays it out as the help text. OptionHelpTable builds a fresh
 * table on each call, taking languages, ports, rates and several defaults from shared constants,
 * and drops --text where there are no terminal dialogs. HelpText goes through that table once, has
 * HelpLines format each option, and collects the results in two sections by group. Within a
 * section the options keep the table's order, so moving an entry moves it in the help.
 */
#include "app/option_help.h"

#include <string_view>

#include "app/command_options.h"
#include "installation/languages.h"
#include "installation/settings_defaults.h"
#include "host/host_path.h"
#include "support/text_lines.h"

namespace {

// As the command line spells them; the program-message list offers every language.
template <std::size_t N>
std::vector<std::string> LanguageWords(const std::array<Language, N>& languages) {
  // N is deduced from the argument, so the same code serves language arrays of different lengths.
  // The words are copied into strings that the table entry then owns, in the array's order.
  std::vector<std::string> words;
  for (const Language language : languages) words.emplace_back(NamesOf(language).word);
  return words;
}

std::string RateList(const std::vector<std::string>& rates) {
  // The separator goes in front of each rate except the first, so "300" and "1200" become "300
  // 1200" with no space left at the end.
  std::string list;
  for (const std::string& rate : rates) list += (list.empty() ? "" : " ") + rate;
  return list;
}

}  // namespace

std::vector<OptionHelp> OptionHelpTable(bool terminal_dialogs) {
  using C = OptionHelp::Completion;
  const auto other = OptionHelp::Group::kOther;
  // kDefaultBaudRate is an index into kBaudRates, which is why the --baud entry looks it up,
  // whereas kDefaultComPort is the port number itself. Reordering the rates therefore changes the
  // default that is shown.
  std::vector<std::string> rates(std::begin(kBaudRates), std::end(kBaudRates));
  std::vector<std::string> ports;
  // Ports are numbered from 1, so the loop includes the count itself: a count of 4 would offer
  // "1", "2", "3" and "4".
  for (int port = 1; port <= kComPortCount; ++port) ports.push_back(std::to_string(port));
  // The first half of a default shown in quotes; each entry that uses it adds the value and then
  // the closing quote and bracket.
  const std::string quoted_default = "(default \"";
  // The entries are positional: group, names, value name, completion, words, description. A {} in
  // the first place yields the enumeration's zero value, which is kUnattended because it stands
  // first in Group; putting another enumerator before it would move all those options to a
  // different section. Words matter only with kWords and kWordList. Where a description spells out
  // its values or default, as --doc-lang and --keep-backups do, it has to be changed by hand
  // together with the option.
  std::vector<OptionHelp> table = {
      {{}, {"--from"}, "DIR", C::kDirectory, {}, "distribution directory (default: the current directory)"},
      {{}, {"--to"}, "DIR", C::kDirectory, {}, "destination (default: " + std::string(host::kDefaultDestinationHelp) + ")"},
      {{}, {"--upgrade"}, "", C::kNothing, {}, "upgrade the installation in the destination\n(default: new installation)"},
      {{}, {"--overwrite-installation"}, "", C::kNothing, {},
       "let a new installation replace the one in the\ndestination (its users, settings and control files)"},
      {{}, {"--doc-lang"}, "LANG", C::kWords, LanguageWords(kDocLanguages),
       "english | russian (default english; on an upgrade the\ninstallation's own, and required where it has no record)"},
      {{}, {"--msg-lang"}, "LANG", C::kWords, LanguageWords(kMsgLanguages),
       "english | russian | german (default english; on an upgrade\nas for --doc-lang)"},
      {{}, {"--user-langs"}, "LIST", C::kWordList, LanguageWords(kMsgLanguages),
       "comma-separated non-empty subset of english,russian,german\n(default all three; on an upgrade the installation's own)"},
      {{}, {"--sysop"}, "TEXT", C::kNothing, {}, quoted_default + std::string(kDefaultSysOp) + "\")"},
      {{}, {"--bbs-name"}, "TEXT", C::kNothing, {}, quoted_default + std::string(kDefaultBbsName) + "\")"},
      {{}, {"--location"}, "TEXT", C::kNothing, {}, quoted_default + std::string(kDefaultLocation) + "\")"},
      {{}, {"--port"}, "N", C::kWords, ports,
       "1 to " + std::to_string(kComPortCount) + " (default " + std::to_string(kDefaultComPort) + ")"},
      {{}, {"--baud"}, "N", C::kWords, rates,
       RateList(rates) + " (default " + std::string(kBaudRates[kDefaultBaudRate]) + ")"},
      {{}, {"--init-string"}, "TEXT", C::kNothing, {}, quoted_default + std::string(kDefaultInitString) + "\")"},
      {{}, {"--answer-string"}, "TEXT", C::kNothing, {}, quoted_default + std::string(kDefaultAnswerString) + "\")"},
      {{}, {"--log"}, "FILE", C::kFile, {}, "also write the run log to FILE"},
      {{}, {"--dry-run"}, "", C::kNothing, {},
       "run every check and show what the run would do: the files it\nwould place, the control-file changes as a diff; "
       "change nothing\n(exit status 0; 4 when the run would show warnings,\n1 when a check refuses, 3 when it would fail,\n130 when Ctrl-C stops it)"},
      {{}, {"--no-backup"}, "", C::kNothing, {}, "do not keep the files an upgrade replaces"},
      {{}, {"--keep-backups"}, "N", C::kNothing, {}, "backups left after a completed upgrade (default 3)"},
      {{}, {"--rollback"}, "", C::kNothing, {}, "restore the installation as it was before its last upgrade\n(or new installation); what changed since is kept aside"},
      {other, {"--unattended"}, "", C::kNothing, {}, "install without windows, with the options above"},
      {other, {"--text"}, "", C::kNothing, {},
       "show the setup dialog in the terminal (given alone; without\noptions it shows there when no display is found)"},
      {other, {"--history"}, "", C::kNothing, {}, "show what the runs did to the installation in --to, and\nthe backups kept with the disk space they use"},
      {other, {"--check"}, "DIR", C::kDirectory, {},
       "read the distribution in DIR as a run would, touching nothing,\nand print one line per finding: "
       "FILE:LINE: warning|error|note: text\n(exit status 0 clean, 4 warnings only, 3 errors)"},
      {other, {"--previous"}, "OLD", C::kDirectory, {},
       "with --check: install the distribution OLD of the release\nbefore, upgrade it with DIR, install DIR, and report where\n"
       "the upgraded board's control files differ from the new one's;\nany number of times, and OLD may hold the distributions\n"
       "of several releases (one per subdirectory): each path apart"},
      {other, {"--draft-update-script"}, "OLD NEW", C::kDirectory, {},
       "print the instructions that carry OLD's control files\nto NEW's and the version line of NEW, to review and append\n"
       "to kelvane.upd (exit status 0, 3 when a board cannot be made)"},
      {other, {"--json"}, "", C::kNothing, {},
       "with --check, --history or --dry-run: the report as one JSON\ndocument on standard output, the text on standard error,\n"
       "the same exit status (the keys: docs/user-guide.md,\n\"For scripts\")"},
      {other, {"-h", "--help"}, "", C::kNothing, {}, "show this help"},
      {other, {"--version"}, "", C::kNothing, {}, "show the version and what an upgrade replaces"},
  };
  // The long name stands last by the rule in the header, so back() finds it whether or not there
  // is a short form. It also requires each entry to have at least one name, since back() on an
  // empty vector is undefined.
  if (!terminal_dialogs)
    std::erase_if(table, [](const OptionHelp& option) { return option.names.back() == "--text"; });
  return table;
}

namespace {

// "  --name VALUE" in a column of 25, then the description, continuation lines indented to it.
std::string HelpLines(const OptionHelp& option) {
  // The head is the indent, the names joined by commas and the value's name, if there is one: "
  // --from DIR" or "  -h, --help".
  std::string head = "  ";
  for (std::size_t i = 0; i < option.names.size(); ++i) head += (i ? ", " : "") + option.names[i];
  if (!option.value.empty()) head += " " + option.value;
  constexpr std::size_t kColumn = 25;
  // At least two spaces always separate head and description. "  --from DIR" has 12 characters and
  // gets 13 spaces, which fills the column of 25. "  --overwrite-installation" has 26, is too long
  // for the column and gets two spaces, so its first line starts further right than its
  // continuation lines. The size is in bytes, so names and value names must stay ASCII for the
  // columns to line up.
  head += head.size() < kColumn - 1 ? std::string(kColumn - head.size(), ' ') : std::string("  ");
  std::string text;
  // An empty text marks the first line, which gets the head; each line adds at least its newline,
  // so later ones get 25 spaces instead.
  for (const std::string_view line : SplitLines(option.description))
    (text += text.empty() ? head : std::string(kColumn, ' ')) += std::string(line) + "\n";
  return text;
}

}  // namespace

std::string HelpText(std::string_view program, bool terminal_dialogs) {
  std::string unattended, other;
  // Whatever is not kUnattended lands in the second section, so a new group would appear under
  // "Other options" until it has a heading of its own.
  for (const OptionHelp& option : OptionHelpTable(terminal_dialogs))
    (option.group == OptionHelp::Group::kUnattended ? unattended : other) += HelpLines(option);
  // The same flag goes to ShortUsage as to the table, to keep the usage and the list in step about
  // --text. The exit statuses below are plain text and must be changed along with the code that
  // returns them.
  return ShortUsage(program, terminal_dialogs) +
         "\n"
         "Options of --unattended (each stands for one control of the dialogs):\n" +
         unattended +
         "Language names also accept en, ru and de, in any case. An option's value may follow\n"
         "as the next argument or after \"=\". \"--\" ends the options.\n"
         "\n"
         "Other options:\n" +
         other +
         "\n"
         "The run log goes to standard output (and is appended to the --log file), messages\n"
         "to standard error; every message is in the log too.\n"
         "Exit status: 0 completed, 1 refused by a check (the message says why),\n"
         "2 usage error (nothing was touched; also: no display for the setup dialog),\n"
         "3 the run ended with an error, 4 completed with warnings (the log's last line\n"
         "says how many; also when the --log file could not be written),\n"
         "128 + the signal's number when a signal stopped it (130 for Ctrl-C).\n"
         "A rollback exits 1 when there is nothing to roll back, 4 when it kept files aside.\n";
}
