#!/usr/bin/env bash
# Prepares the Windows build on a Debian machine: installs the packages it needs, fetches Debian's
# source packages of libzip and libdeflate (the Linux build's versions) and builds them and
# GoogleTest for x86_64-w64-mingw32 into the cache (/var/cache/kelvane-windows, or
# KELVANE_WINDOWS_CACHE). What is already there is not fetched or built again. Each step says how
# long it took.
set -euo pipefail
cd "$(dirname "$0")/.."
step() {
  local started=$SECONDS
  "$@"
  echo "$(basename "$2" .sh): $((SECONDS - started)) s"
}
step bash scripts/windows/install-packages.sh
step bash scripts/windows/fetch-sources.sh
step bash scripts/windows/build-dependencies.sh
