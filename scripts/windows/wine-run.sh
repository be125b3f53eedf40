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
# Under a heavy load wine now and then fails to load the program at all ("wine: failed to load
# ...: c000011f") before any of it runs; such a start is tried again, a program that ran never.
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
for try in 1 2 3; do
  status=0
  wine "$@" 2> >(tee "$errors" >&2) || status=$?
  wait
  if ((status == 0)) || ! grep -q '^wine: failed to load ' "$errors" || ((try == 3)); then exit "$status"; fi
  echo "wine-run.sh: wine did not load $1; starting it again" >&2
done
