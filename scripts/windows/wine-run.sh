#!/usr/bin/env bash
# Runs one Windows program under wine; the toolchain file makes it CTest's emulator.
#   scripts/windows/wine-run.sh PROGRAM.exe [ARG...]
# Inside wine-session.sh it runs in that session's prefix. Alone it makes a session for this one
# program (a fresh prefix: half a minute more).
set -euo pipefail
if [ -z "${KELVANE_WINE_SESSION:-}" ]; then
  exec "$(dirname "$0")/wine-session.sh" "$0" "$@"
fi
source "$(dirname "$0")/settings.sh"
wine_environment "$KELVANE_WINE_SESSION"
# The program writes into files, not into the caller's pipes, which are copied out once it has
# ended: a console host that wine leaves behind when a test ends a program with TerminateProcess
# would hold the pipes open, and the caller (CTest) would wait for their end until its timeout.
# Under a heavy load wine now and then fails to load the program at all ("wine: failed to load
# ...: c000011f") before any of it runs; such a start is tried again, a program that ran never.
# KELVANE_WINE_STREAM=1 hands the program the caller's streams as they are, for a caller that reads
# what it says while it runs (and ends it itself).
if [ "${KELVANE_WINE_STREAM:-}" = 1 ]; then exec wine "$@"; fi
output=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$output" "$errors"' EXIT
for try in 1 2 3; do
  status=0
  wine "$@" >"$output" 2>"$errors" || status=$?
  cat "$output"
  cat "$errors" >&2
  if ((status == 0)) || ! grep -q '^wine: failed to load ' "$errors" || ((try == 3)); then exit "$status"; fi
  echo "wine-run.sh: wine did not load $1; starting it again" >&2
done
