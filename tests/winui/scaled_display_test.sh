#!/usr/bin/env bash
# The dialogs' scaled-display tests on a display of 144 DPI (150 %): wine takes the DPI from the
# registry as each program starts, so the setting is made for the one run of the tests and then
# taken back; the other programs of the session keep 96.
#   scaled_display_test.sh WINUI_TESTS.exe
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scripts=$here/../../scripts/windows
if [ -z "${KELVANE_WINE_SESSION:-}" ]; then
  exec "$scripts/wine-session.sh" "$0" "$@"
fi
source "$scripts/settings.sh"
key='HKCU\Control Panel\Desktop'
set_dpi() { (wine_environment "$KELVANE_WINE_SESSION"; wine reg add "$key" /v LogPixels /t REG_DWORD /d "$1" /f </dev/null >/dev/null 2>&1); }
trap 'set_dpi 96' EXIT
set_dpi 144
SETUP_TEST_DPI=144 "$scripts/wine-run.sh" "$1" --gtest_filter='ScaledDisplayTest.*'
