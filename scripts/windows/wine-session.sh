#!/usr/bin/env bash
# Runs COMMAND with a wine of its own: a fresh prefix, booted once, whose server stays up until
# COMMAND ends. Every Windows program that COMMAND starts through wine-run.sh (ctest, through the
# toolchain's emulator) runs in it. The prefix is removed afterwards; the user's own is never used.
#   scripts/windows/wine-session.sh COMMAND [ARG...]
set -euo pipefail
(($#)) || { echo "usage: $0 COMMAND [ARG...]" >&2; exit 2; }
source "$(dirname "$0")/settings.sh"
session=$(mktemp -d "${TMPDIR:-/tmp}/kelvane-wine.XXXXXX")
export KELVANE_WINE_SESSION=$session

end_session() {
  (wine_environment "$session"; wineserver -k; wineserver -w) >/dev/null 2>&1 || true
  rm -rf "$session"
}
trap end_session EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

(
  wine_environment "$session"
  mkdir "$HOME"
  wineserver -p
  # No offers to install Mono or Gecko while the prefix is made.
  WINEDLLOVERRIDES="$WINEDLLOVERRIDES;mscoree,mshtml=" wine wineboot -i </dev/null >/dev/null 2>&1
  # Empty drives, R:, S: and T:, and an empty share, \\kelvane\share (wine finds a share in
  # dosdevices/unc), for the tests that put a distribution or a board at a drive's or a share's
  # root and start the program from another drive (tests/app/windows_folders_test.cpp; T: is its
  # rollback test's alone).
  for letter in r s t; do
    mkdir "$session/drive_$letter"
    ln -s "../drive_$letter" "$session/dosdevices/$letter:"
  done
  mkdir -p "$session/share" "$session/dosdevices/unc/kelvane"
  ln -s ../../../share "$session/dosdevices/unc/kelvane/share"
  # Without a display, windows are made by wine's null graphics driver, so the dialogs' tests run
  # headless. The desktop keeps the driver it started with (during wineboot, none without a
  # display): wine starts again with the setting.
  if [ -z "${DISPLAY:-}" ]; then
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1
    wineserver -k
    wineserver -w
    wineserver -p
  fi
  # The first program started in the prefix starts wine's background services, which inherit
  # its standard streams and outlive it. Started by a program whose output someone reads (ctest
  # reading a test's stderr), they would hold that pipe open and the reader would wait for ever.
  # So the first programs are these, on /dev/null.
  wine cmd /c exit </dev/null >/dev/null 2>&1
) || { echo "wine could not make and start a prefix in $session" >&2; exit 1; }

status=0
"$@" || status=$?
exit "$status"
