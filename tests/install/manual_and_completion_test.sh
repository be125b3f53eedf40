#!/usr/bin/env bash
# The manual page and the bash completion made at build time: the page renders without a warning,
# its synopsis names every form of the command, its exit statuses include 128+signal, it documents
# --json; its SEE ALSO names the guides; the completion offers every option `setup --help` lists and
# completes their fixed values.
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
for section in SYNOPSIS DESCRIPTION "EXIT STATUS" FILES EXAMPLES "SEE ALSO"; do
  grep -q "^$section" <<<"$page" || fail "the manual page has no $section section"
done
synopsis=$(sed -n '/^SYNOPSIS/,/^DESCRIPTION/p' <<<"$page")
for form in "setup --unattended --rollback" "setup --history" "setup --check DIR \[--previous OLD\]" \
            "setup --draft-update-script OLD NEW" "setup \[--text\]" "setup -h"; do
  grep -q "^ *$form" <<<"$synopsis" || fail "the synopsis has no line of its own for '$form'"
done
grep -q "128 + N" <<<"$page" || fail "the exit statuses leave out 128 + the signal"
grep -A2 -- "--json" <<<"$page" | grep -q "JSON" || fail "the manual page does not document --json"
grep -A2 "setup.sel" <<<"$page" | grep -q "languages" || fail "setup.sel is not said to hold the languages"
sed -n '/^SEE ALSO/,$p' <<<"$page" | grep -q "user-guide.md" || fail "SEE ALSO does not name the user guide"
grep -A2 "SETUPBAK" <<<"$page" | grep -q "per upgrade" || fail "the backups are not said to be per upgrade"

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
[ "$(complete_words setup --un)" = "--unattended" ] || fail "--un completes to --unattended"
[ "$(complete_words setup --port '')" = "1 2 3 4 5 6 7 8" ] || fail "--port values"
[ "$(complete_words setup --doc-lang '')" = "english russian" ] || fail "--doc-lang values"
[ "$(complete_words setup --user-langs english,g)" = "english,german" ] || fail "--user-langs list items"
[ "$(complete_words setup --user-langs r)" = "russian" ] || fail "--user-langs first item"
[ -z "$(complete_words setup --sysop '')" ] || fail "--sysop is free text"
[ -z "$(complete_words setup -- --)" ] || fail "nothing after --"
exit "$failed"
