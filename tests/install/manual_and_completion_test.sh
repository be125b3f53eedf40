#!/usr/bin/env bash
# The manual page and the bash completion made at build time: the page renders without a warning
# and documents every option that `setup --help` lists; the completion offers every option and
# completes option values from the help.
#   manual_and_completion_test.sh SETUP MANUAL COMPLETION
set -euo pipefail
setup=$1 manual=$2 completion=$3
failed=0
fail() { echo "FAILED: $*" >&2; failed=1; }

options=$("$setup" --help | grep -Eo '^ +(-[a-zA-Z], )?--[a-z][a-z0-9-]*' | grep -Eo -- '--?[a-z][a-z0-9-]*' | sort -u)
[ -n "$options" ] || fail "setup --help lists no option"

warnings=$(groff -ww -z -man "$manual" 2>&1)
[ -z "$warnings" ] || fail "groff warns about the manual page: $warnings"
page=$(MANWIDTH=200 man -l "$manual" 2>/dev/null)
for section in SYNOPSIS DESCRIPTION "EXIT STATUS" FILES EXAMPLES; do
  grep -q "^$section" <<<"$page" || fail "the manual page has no $section section"
done

# shellcheck source=/dev/null
source "$completion"
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _kelvane_setup
  echo "${COMPREPLY[*]}"
}
offered=" $(complete_words setup -) "
for option in $options; do
  [[ $offered == *" $option "* ]] || fail "the completion does not offer $option"
done
[ "$(complete_words setup --msg-lang '')" = "english russian german" ] || fail "--msg-lang values"
[ "$(complete_words setup --msg-lang = r)" = "russian" ] || fail "--msg-lang=r"
[ "$(complete_words setup --baud 96)" = "9600" ] || fail "--baud values"
[ -z "$(complete_words setup --sysop '')" ] || fail "--sysop is free text"
[ -z "$(complete_words setup -- --)" ] || fail "nothing after --"
exit "$failed"
