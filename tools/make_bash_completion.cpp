// make-bash-completion OUTPUT COMMAND...: writes the bash completion of the installer's commands
// from its table of options, the one --help is made from, so that every option is completed,
// with its fixed values.

#include <string>
#include <vector>

#include "app/option_help.h"
#include "host/output_stream.h"
#include "host/replacement_file.h"

namespace {

// The separator goes before every word but the first: "-h" and "--help" joined with "|" give
// "-h|--help", which is a bash case pattern.
std::string Joined(const std::vector<std::string>& words, std::string_view separator = " ") {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : std::string(separator)) + word;
  return text;
}

// Returns bash commands without a closing semicolon, which the caller adds. The words go unescaped
// into a double-quoted string, so they must not contain quotes, dollar signs or blanks.
std::string ValueCompletion(const OptionHelp& option) {
  using C = OptionHelp::Completion;
  switch (option.completion) {
    case C::kDirectory: return "COMPREPLY=($(compgen -d -- \"$cur\"))";
    case C::kFile: return "COMPREPLY=($(compgen -f -- \"$cur\"))";
    case C::kWords: return "COMPREPLY=($(compgen -W \"" + Joined(option.words) + "\" -- \"$cur\"))";
    // For "a,b,c" before becomes "a,b," and only "c" is completed; without a comma before stays
    // empty. No blank is added after the match, so that another comma can follow.
    case C::kWordList:
      // The item after the last comma, the items before it kept.
      return "local before=; [[ $cur == *,* ]] && before=${cur%,*},; COMPREPLY=($(compgen -P \"$before\" -W \"" +
             Joined(option.words) + "\" -- \"${cur##*,}\")); compopt -o nospace 2>/dev/null";
    case C::kNothing: break;
  }
  // The empty reply keeps the option names from being offered where a free value is expected.
  return "COMPREPLY=()";
}

std::string CompletionScript(const std::vector<std::string>& commands) {
  std::vector<std::string> names;
  std::string cases, second_values;
  for (const OptionHelp& option : OptionHelpTable()) {
    names.insert(names.end(), option.names.begin(), option.names.end());
    // An option without a value needs no case: the word after it is completed from the option
    // names again.
    if (option.value.empty()) continue;
    const std::string pattern = Joined(option.names, "|");
    cases += "    " + pattern + ") " + ValueCompletion(option) + "; return ;;\n";
    // An option with two values ("OLD NEW") completes its second one too.
    if (option.value.find(' ') != std::string::npos)
      second_values += "    " + pattern + ") " + ValueCompletion(option) + "; return ;;\n";
  }
  // The script first brings "--option value" and "--option=value" to the same cur and prev. Split
  // by bash, the latter arrives as three words, so prev is taken from two words back; unsplit, it
  // is cut at the first "=". After a "--" nothing is completed. In "--option OLD NEW" the option
  // is before_prev while NEW is typed, hence the second case block, which a word starting with "-"
  // skips.
  return "# bash completion for " + Joined(commands) + ", made from their table of options.\n"
         "_kelvane_setup() {\n"
         "  local cur=${COMP_WORDS[COMP_CWORD]} prev= before_prev=\n"
         "  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
         "  ((COMP_CWORD > 1)) && before_prev=${COMP_WORDS[COMP_CWORD - 2]}\n"
         "  # \"--option=value\": bash splits at \"=\" when \"=\" is a word break.\n"
         "  if [[ $cur == \"=\" ]]; then\n"
         "    cur=\n"
         "  elif [[ $prev == \"=\" ]] && ((COMP_CWORD > 1)); then\n"
         "    prev=${COMP_WORDS[COMP_CWORD - 2]}\n"
         "  elif [[ $cur == --*=* ]]; then\n"
         "    prev=${cur%%=*}\n"
         "    cur=${cur#*=}\n"
         "  fi\n"
         "  local i\n"
         "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
         "    [[ ${COMP_WORDS[i]} == -- ]] && { COMPREPLY=(); return; }\n"
         "  done\n"
         "  case $prev in\n" +
         cases +
         "  esac\n"
         "  if [[ $cur != -* ]]; then\n"
         "    case $before_prev in\n" +
         second_values +
         "    esac\n"
         "  fi\n"
         "  COMPREPLY=($(compgen -W \"" + Joined(names) + "\" -- \"$cur\"))\n"
         "}\n"
         "complete -o filenames -F _kelvane_setup " + Joined(commands) + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    host::StandardError().Write("Usage: make-bash-completion OUTPUT COMMAND...\n");
    return 2;
  }
  const std::string script = CompletionScript(std::vector<std::string>(argv + 2, argv + argc));
  ReplacementFile out(argv[1], "completion.$$$");
  // Commit is reached only after a successful Write, so a script written in part is never
  // committed.
  if (!out.Write(script) || !out.Commit()) {
    host::StandardError().Write("make-bash-completion: " + out.Error() + "\n");
    return 1;
  }
  return 0;
}
