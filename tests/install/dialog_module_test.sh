#!/usr/bin/env bash
# The setup dialog is a module loaded only to show it: the programs themselves need no Qt library
# (nor newt, which the terminal's dialogs, a module too, need),
# and they find the module beside them in the build directory and in the installed layout
# (`cmake --install`); a program without its module says so and ends with status 3.
#   dialog_module_test.sh BUILD_DIR
set -euo pipefail
build=$1
failed=0
fail() { echo "FAILED: $*" >&2; failed=1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Qt ends the program with abort() when the platform cannot start; no core file is wanted.
ulimit -c 0

# The platform "nonesuch" makes Qt stop at once, saying so: proof that the module was loaded and
# Qt started from it.
dialog_starts() {
  local program=$1 err status=0
  err=$(env -i PATH="$PATH" HOME="$scratch" QT_QPA_PLATFORM=nonesuch "$program" 2>&1 >/dev/null) || status=$?
  grep -q 'Qt platform plugin "nonesuch"' <<<"$err" || fail "$program did not start Qt from its module (status $status): $err"
}

cmake --install "$build" --prefix "$scratch/usr" >/dev/null
for program in "$build/setup" "$build/setup-reg" "$scratch/usr/bin/setup" "$scratch/usr/bin/setup-reg"; do
  # ldd's whole answer first: grep -q leaves at the first match, and a pipe from a writer that is
  # still writing then fails under pipefail.
  libraries=$(ldd "$program")
  if grep -q 'libQt6' <<<"$libraries"; then fail "$program needs Qt itself"; fi
  if grep -q 'libnewt' <<<"$libraries"; then fail "$program needs newt itself"; fi
  "$program" --version >/dev/null || fail "$program --version"
  dialog_starts "$program"
done

# The terminal's dialogs are a module too, installed beside the Qt one.
installed=$(find "$scratch/usr" -name kelvane-text-dialog.so -path '*/kelvane-setup/*')
[ -n "$installed" ] || fail "kelvane-text-dialog.so is not installed beside kelvane-setup-dialog.so"
for module in "$build/kelvane-text-dialog.so" $installed; do
  libraries=$(ldd "$module")
  grep -q 'libnewt' <<<"$libraries" || fail "$module does not load newt"
done

mkdir "$scratch/alone"
cp "$build/setup" "$scratch/alone/"
status=0
err=$(env -i PATH="$PATH" QT_QPA_PLATFORM=offscreen "$scratch/alone/setup" 2>&1) || status=$?
[ "$status" -eq 3 ] || fail "setup without its module ended with status $status, not 3"
grep -q "kelvane-setup-dialog.so was not found" <<<"$err" || fail "setup without its module says: $err"

exit "$failed"
