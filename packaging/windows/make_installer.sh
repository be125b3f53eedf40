#!/usr/bin/env bash
# Makes the Windows installer from an installed tree (cmake --install --strip): signs the tree's
# programs first when a certificate is given (so that the installer packs signed programs), writes
# the macros that install and remove the tree's files, and runs makensis, which then signs the
# uninstaller before it packs it and the installer once it is written (see sign.sh).
#   make_installer.sh --staging DIR --installer FILE --version V --icon ICO --publisher NAME
#                     --copyright TEXT [--pkcs12 FILE [--timestamp URL]]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
staging="" installer="" version="" icon="" publisher="" copyright=""
signing=()
while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || { echo "$0: $1 needs a value" >&2; exit 2; }
  case $1 in
    --staging) staging=$2 ;;
    --installer) installer=$2 ;;
    --version) version=$2 ;;
    --icon) icon=$2 ;;
    --publisher) publisher=$2 ;;
    --copyright) copyright=$2 ;;
    --pkcs12 | --timestamp) [ -z "$2" ] || signing+=("$1" "$2") ;;
    *) echo "$0: unknown option $1" >&2; exit 2 ;;
  esac
  shift 2
done
for value in staging installer version icon publisher copyright; do
  [ -n "${!value}" ] || { echo "$0: no --$value" >&2; exit 2; }
done
quad=$version.0.0
[[ $version == *.*.* ]] && quad=$version.0

defines=()
if ((${#signing[@]})); then
  for program in "$staging"/*.exe "$staging"/*.com; do
    bash "$here/sign.sh" "${signing[@]}" "$program"
  done
  printf -v sign_command '%q ' bash "$here/sign.sh" "${signing[@]}"
  defines+=("-DSIGN=$sign_command")
fi
files="$installer.nsh"
cmake -DSTAGING="$staging" -DOUTPUT="$files" -P "$here/installer_files.cmake"
makensis -V2 -DVERSION="$version" -DVERSION_QUAD="$quad" -DSTAGING="$staging" -DFILES="$files" \
  -DOUTFILE="$installer" -DOUTFILE_NAME="$(basename "$installer")" -DICON="$icon" -DPUBLISHER="$publisher" \
  -DCOPYRIGHT="$copyright" "${defines[@]}" "$here/setup.nsi"
