#!/usr/bin/env bash
# The installer is reproducible as the programs are: made twice from the staged tree, once after
# the tree's files got other dates (as a build on another day gives them), it is the same bytes.
#   installer_reproducible_test.sh STAGING MAKE_INSTALLER...
set -euo pipefail
staging=$1
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -a "$staging" "$scratch/first"
cp -a "$staging" "$scratch/second"
find "$scratch/second" -exec touch -d '2031-05-06 07:08:09' {} +
# The installer names its own file in its version information: both runs write one name.
for run in first second; do
  mkdir "$scratch/$run-installer"
  "$@" --staging "$scratch/$run" --installer "$scratch/$run-installer/setup-installer.exe" >/dev/null
done
cmp "$scratch"/{first,second}-installer/setup-installer.exe || { echo "FAILED: the two installers differ" >&2; exit 1; }
echo "two installers of $(stat -c %s "$scratch/first-installer/setup-installer.exe") bytes, the same"
