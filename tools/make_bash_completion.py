#!/usr/bin/env python3
"""Writes the bash completion of the installer from what its --help prints, so that every option
the program lists is completed, with the values its help names:
    make_bash_completion.py OUTPUT PROGRAM [COMMAND-NAME ...]

An option line of the help is "  [-x, ]--name[=| ]VALUE   description". A value named DIR
completes directories, FILE files; a description that starts with alternatives ("a | b | c")
or a list of numbers completes those words; other values complete nothing."""
import re
import subprocess
import sys

OPTION_LINE = re.compile(r"^\s+(?:(-[A-Za-z]), )?(--[a-z][a-z0-9-]*)(?:[ =]([A-Z][A-Z]*))?(?:\s{2,}(.*))?$")
ALTERNATIVES = re.compile(r"^([a-z0-9]+(?: \| [a-z0-9]+)+)")
NUMBERS = re.compile(r"^(\d+(?: \d+){2,})(?:\s|$)")


def parse_help(text):
    options = []  # (names, value, words)
    for line in text.splitlines():
        match = OPTION_LINE.match(line)
        if not match:
            continue
        short, long_name, value, description = match.groups()
        description = description or ""
        words = []
        for pattern in (ALTERNATIVES, NUMBERS):
            found = pattern.match(description)
            if found:
                words = found.group(1).replace("|", " ").split()
                break
        names = [name for name in (short, long_name) if name]
        options.append((names, value, words))
    return options


def value_completion(value, words):
    if words:
        return 'COMPREPLY=($(compgen -W "%s" -- "$cur"))' % " ".join(words)
    if value == "DIR":
        return 'COMPREPLY=($(compgen -d -- "$cur"))'
    if value == "FILE":
        return 'COMPREPLY=($(compgen -f -- "$cur"))'
    return "COMPREPLY=()"


def completion_script(options, commands):
    all_names = " ".join(name for names, _, _ in options for name in names)
    cases = []
    for names, value, words in options:
        if value:
            cases.append("    %s) %s; return ;;" % ("|".join(names), value_completion(value, words)))
    return """# bash completion for %(commands)s, made from their --help.
_kelvane_setup() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  # "--option=value": bash splits at "=" when "=" is a word break.
  if [[ $cur == "=" ]]; then
    cur=
  elif [[ $prev == "=" ]] && ((COMP_CWORD > 1)); then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  elif [[ $cur == --*=* ]]; then
    prev=${cur%%%%=*}
    cur=${cur#*=}
  fi
  local i
  for ((i = 1; i < COMP_CWORD; i++)); do
    [[ ${COMP_WORDS[i]} == -- ]] && { COMPREPLY=(); return; }
  done
  case $prev in
%(cases)s
  esac
  COMPREPLY=($(compgen -W "%(names)s" -- "$cur"))
}
complete -o filenames -F _kelvane_setup %(commands)s
""" % {"commands": " ".join(commands), "cases": "\n".join(cases), "names": all_names}


def main():
    output, program, *commands = sys.argv[1:]
    help_text = subprocess.run([program, "--help"], check=True, capture_output=True, text=True).stdout
    options = parse_help(help_text)
    if not options:
        sys.exit("%s --help lists no options" % program)
    with open(output, "w") as out:
        out.write(completion_script(options, commands or ["setup"]))


if __name__ == "__main__":
    main()
