#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, a short fuzzing smoke run, and the whole
# suite again built with AddressSanitizer and UndefinedBehaviorSanitizer.
#   scripts/test.sh [--no-sanitizers]   (the normal build and its tests only)
set -euo pipefail
sanitizers=1
[ "${1:-}" = "--no-sanitizers" ] && sanitizers=0
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")
((sanitizers)) || exit 0

bash scripts/fuzz.sh --seconds 5

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSETUP_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j"$jobs")
