#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, a short fuzzing smoke run, the whole
# suite again built with AddressSanitizer and UndefinedBehaviorSanitizer, then the Windows half:
# the Windows build (scripts/build-windows.sh), its tests under wine in one wine session (the
# installer's test among them), the comparison of its results with the Linux build's, and the ZIP
# package.
#   scripts/test.sh [--no-sanitizers] [--no-windows]
set -euo pipefail
sanitizers=1
windows=1
for arg in "$@"; do
  case $arg in
    --no-sanitizers) sanitizers=0 ;;
    --no-windows) windows=0 ;;
    *) echo "usage: $0 [--no-sanitizers] [--no-windows]" >&2; exit 2 ;;
  esac
done
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

if ((sanitizers)); then
  bash scripts/fuzz.sh --seconds 5

  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSETUP_SANITIZE=ON >/dev/null
  cmake --build build-asan -j"$jobs"
  (
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    cd build-asan && ctest --output-on-failure -j"$jobs"
  )
fi

if ((windows)); then
  started=$SECONDS
  KELVANE_BUILD_JOBS=$jobs bash scripts/build-windows.sh
  # A test that fails under wine runs once more before it counts as failed: wine itself now and
  # then fails a test that passes (a run of the TerminateProcess tests once ran out of open files).
  scripts/windows/wine-session.sh bash -c \
    "ctest --test-dir build-windows --output-on-failure -j$jobs --repeat until-pass:2 && tests/windows/same_results_test.sh build build-windows"
  (cd build-windows && cpack -G ZIP >/dev/null)
  echo "The Windows half: $((SECONDS - started)) s"
fi
