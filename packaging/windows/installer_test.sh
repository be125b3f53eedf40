#!/usr/bin/env bash
# Installs with the Windows installer silently under wine, runs the installed setup.exe with the
# given arguments (it must succeed), uninstalls silently and checks that the program's folder,
# its Start menu entry and its entry in the list of installed programs are gone.
#   installer_test.sh INSTALLER [ARG...]
set -euo pipefail
windows_scripts=$(cd "$(dirname "$0")/../../scripts/windows" && pwd)
[ -n "${KELVANE_WINE_SESSION:-}" ] || exec "$windows_scripts/wine-session.sh" bash "$0" "$@"
installer=$1
shift
wine() { "$windows_scripts/wine-run.sh" "$@"; }
folder="$KELVANE_WINE_SESSION/drive_c/Program Files/Kelvane setup"
shortcut="$KELVANE_WINE_SESSION/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kelvane setup.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvane setup'
fail() { echo "FAILED: $*" >&2; exit 1; }

wine "$installer" /S || fail "the installer ended with status $?"
[ -f "$folder/setup.exe" ] || fail "no setup.exe in $folder"
[ -f "$folder/LICENSE.txt" ] || fail "no LICENSE.txt in $folder"
[ -f "$shortcut" ] || fail "no Start menu entry"
wine reg query "$key" /v UninstallString >/dev/null || fail "no entry in the list of installed programs"

wine "$folder/setup.exe" "$@" || fail "the installed setup.exe $* ended with status $?"

# The uninstaller copies itself to the temporary folder and returns at once; the copy removes
# the program's folder.
wine "$folder/uninstall.exe" /S || fail "the uninstaller ended with status $?"
for _ in $(seq 60); do
  [ -e "$folder" ] || break
  sleep 1
done
[ ! -e "$folder" ] || fail "the uninstaller left $folder: $(ls -A "$folder")"
[ ! -e "$shortcut" ] || fail "the uninstaller left the Start menu entry"
! wine reg query "$key" >/dev/null 2>&1 || fail "the uninstaller left the entry in the list of installed programs"
echo "installed, ran and uninstalled $(basename "$installer")"
