#!/usr/bin/env bash
# Every Windows program of the packages, and the installer, says who made it: its version
# information (read back with icoutils' wrestool) names the product, the publisher, the version,
# the copyright and its own file name, and it carries the programs' icon in the sizes Explorer uses;
# each program's manifest declares its DPI awareness.
#   program_resources_test.sh VERSION INSTALLER PROGRAM...
set -euo pipefail
version=$1 installer=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
failed=0
fail() { echo "FAILED: $*" >&2; failed=1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
quad=$version.0.0
[[ $version == *.*.* ]] && quad=$version.0

# FILE, the name it was built as, and the fields its version information must hold.
check() {
  local file=$1 original=$2 info
  info=$(wrestool -x --raw --type=16 "$file" | python3 "$here/version_info.py") || { fail "$file has no version information"; return; }
  for field in "FIXED $quad $quad" "ProductName=Kelvane setup" "CompanyName=The Kelvane setup authors" \
               "FileVersion=$version" "ProductVersion=$version" "OriginalFilename=$original" \
               "LegalCopyright=Copyright (C) 2026-2027 The Kelvane setup authors. MIT licence."; do
    grep -qxF "$field" <<<"$info" || fail "$file: no '$field' in its version information: $info"
  done
  grep -q '^FileDescription=.*Kelvane' <<<"$info" || fail "$file: no description: $info"
  wrestool -x --type=14 "$file" >"$scratch/icon.ico" 2>/dev/null && [ -s "$scratch/icon.ico" ] ||
    { fail "$file has no icon"; return; }
  local sizes
  sizes=$(icotool -l "$scratch/icon.ico" | grep -o -- '--width=[0-9]*' | cut -d= -f2 | sort -n | tr '\n' ' ')
  for size in 16 32 48; do
    [[ " $sizes" == *" $size "* ]] || fail "$file: its icon has no image of $size pixels (it has: $sizes)"
  done
}

for program in "$@"; do
  check "$program" "$(basename "$program")"
  # Sharp on a scaled display: the program scales its dialogs itself, per monitor.
  manifest=$(wrestool -x --raw --type=24 "$program" 2>/dev/null) || manifest=""
  grep -q '<dpiAwareness[^>]*>PerMonitorV2, PerMonitor</dpiAwareness>' <<<"$manifest" &&
    grep -q '<dpiAware[^>]*>true/pm</dpiAware>' <<<"$manifest" ||
    fail "$program: its manifest declares no per-monitor DPI awareness"
done
check "$installer" "$(basename "$installer")"
exit "$failed"
