#!/usr/bin/env bash
# Installs with the Windows installer silently under wine, runs the installed setup.exe with the
# given arguments (it must succeed), installs again while setup.exe is held open as a running one
# is (it must fail, leaving setup.exe), uninstalls silently and checks that the program's folder,
# its Start menu entry and its entry in the list of installed programs are gone.
#   FILE_HOLDER=file-holder.exe installer_test.sh INSTALLER [ARG...]
set -euo pipefail
windows_scripts=$(cd "$(dirname "$0")/../../scripts/windows" && pwd)
[ -n "${KELVANE_WINE_SESSION:-}" ] || exec "$windows_scripts/wine-session.sh" bash "$0" "$@"
installer=$1
shift
: "${FILE_HOLDER:?the file-holder.exe of the tests}"
wine() { "$windows_scripts/wine-run.sh" "$@"; }
folder="$KELVANE_WINE_SESSION/drive_c/Program Files/Kelvane setup"
shortcut="$KELVANE_WINE_SESSION/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kelvane setup.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvane setup'
fail() { echo "FAILED: $*" >&2; exit 1; }

wine "$installer" /S || fail "the installer ended with status $?"
[ -f "$folder/setup.exe" ] || fail "no setup.exe in $folder"
[ -f "$shortcut" ] || fail "no Start menu entry"
wine reg query "$key" /v UninstallString >/dev/null || fail "no entry in the list of installed programs"

wine "$folder/setup.exe" "$@" || fail "the installed setup.exe $* ended with status $?"

# A running setup.exe cannot be replaced: the silent installer fails rather than skip it.
fifos=$(mktemp -d)
mkfifo "$fifos/release" "$fifos/said"
wine "$FILE_HOLDER" read 'C:\Program Files\Kelvane setup\setup.exe' <"$fifos/release" >"$fifos/said" &
holder=$!
exec {release}>"$fifos/release"
read -r said <"$fifos/said" || true
[ "$said" = held ] || fail "the holder did not hold setup.exe: $said"
status=0
wine "$installer" /S || status=$?
exec {release}>&-
wait "$holder"
rm -r "$fifos"
[ "$status" -ne 0 ] || fail "the installer succeeded over a running setup.exe"
[ -f "$folder/setup.exe" ] || fail "the failed installer left no setup.exe"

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
