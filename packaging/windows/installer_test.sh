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
[ -f "$folder/LICENSE.txt" ] || fail "no LICENSE.txt in $folder"
[ -f "$shortcut" ] || fail "no Start menu entry"
wine reg query "$key" /v UninstallString >/dev/null || fail "no entry in the list of installed programs"
# The entry names the publisher, the icon and the size (in KiB) that the list of programs shows.
entry=$(wine reg query "$key")
grep -q 'Publisher.*REG_SZ.*The Kelvane setup authors' <<<"$entry" || fail "the entry names no publisher: $entry"
grep -qi 'DisplayIcon.*REG_SZ.*\\setup.exe,0' <<<"$entry" || fail "the entry names no icon: $entry"
size=$(grep -o 'EstimatedSize.*REG_DWORD.*0x[0-9a-f]*' <<<"$entry" | grep -o '0x[0-9a-f]*$' || true)
installed_kib=$(du -sk --apparent-size "$folder" | cut -f1)
((size > installed_kib / 2 && size <= installed_kib + 4)) ||
  fail "the entry's EstimatedSize ${size:-(none)} is not the $installed_kib KiB installed"
tests_windows=$(cd "$(dirname "$0")/../../tests/windows" && pwd)
wrestool -x --raw --type=16 "$folder/uninstall.exe" | python3 "$tests_windows/version_info.py" |
  grep -qx 'CompanyName=The Kelvane setup authors' || fail "the uninstaller does not name its publisher"

wine "$folder/setup.exe" "$@" || fail "the installed setup.exe $* ended with status $?"

# A running setup.exe cannot be replaced: the silent installer fails rather than skip it.
fifos=$(mktemp -d)
mkfifo "$fifos/release" "$fifos/said"
KELVANE_WINE_STREAM=1 wine "$FILE_HOLDER" read 'C:\Program Files\Kelvane setup\setup.exe' <"$fifos/release" >"$fifos/said" &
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
# the program's folder (under a heavy load, wine's copy has taken over a minute).
wine "$folder/uninstall.exe" /S || fail "the uninstaller ended with status $?"
for _ in $(seq 180); do
  [ -e "$folder" ] || break
  sleep 1
done
[ ! -e "$folder" ] || fail "the uninstaller left $folder: $(ls -A "$folder")"
[ ! -e "$shortcut" ] || fail "the uninstaller left the Start menu entry"
! wine reg query "$key" >/dev/null 2>&1 || fail "the uninstaller left the entry in the list of installed programs"
# Without administrator rights, for the invoking user alone: into the user's own programs folder,
# with the entry in the user's part of the registry.
user_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvane setup'
wine "$installer" /S /CurrentUser || fail "the installer /CurrentUser ended with status $?"
user_folder=$(ls -d "$KELVANE_WINE_SESSION"/drive_c/users/*/AppData/Local/Programs/"Kelvane setup" 2>/dev/null | head -n 1)
[ -n "$user_folder" ] && [ -f "$user_folder/setup.exe" ] || fail "/CurrentUser put no setup.exe into the user's programs folder"
[ ! -e "$folder" ] || fail "/CurrentUser installed into $folder"
wine reg query "$user_key" /v UninstallString >/dev/null || fail "/CurrentUser wrote no entry of the user's"
! wine reg query "$key" >/dev/null 2>&1 || fail "/CurrentUser wrote an entry for every user"
if [ -n "$user_folder" ]; then
  wine "$user_folder/uninstall.exe" /S || fail "the user's uninstaller ended with status $?"
  for _ in $(seq 180); do
    [ -e "$user_folder" ] || break
    sleep 1
  done
  [ ! -e "$user_folder" ] || fail "the user's uninstaller left $user_folder: $(ls -A "$user_folder")"
fi
! wine reg query "$user_key" >/dev/null 2>&1 || fail "the user's uninstaller left the user's entry"
echo "installed, ran and uninstalled $(basename "$installer"), for every user and for one"
