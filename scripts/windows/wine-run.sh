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
exec wine "$@"
