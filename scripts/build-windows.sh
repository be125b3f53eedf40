#!/usr/bin/env bash
# Prepares the Windows build on a Debian machine: installs the packages it needs, fetches Debian's
# source packages of libzip and libdeflate (the Linux build's versions) and builds them and
# GoogleTest for x86_64-w64-mingw32 into the cache (/var/cache/kelvane-windows, or
# KELVANE_WINDOWS_CACHE). What is already there is not fetched or built again. Then it configures
# and builds the tree with the mingw toolchain into build-windows (setup.com and setup.exe,
# setup-reg.com and setup-reg.exe, make-demo-dist.exe, the test programs and the installer), with
# KELVANE_BUILD_JOBS jobs (default: one per core). Each step says how long it took.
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
build_programs() {
  cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64.cmake >/dev/null
  cmake --build build-windows -j"${KELVANE_BUILD_JOBS:-$(nproc)}"
}
step build_programs build-windows
