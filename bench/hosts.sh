#!/usr/bin/env bash
# The new installation on both hosts side by side, in one alternating run (bench/hosts_bench.py):
# the Linux build against two bsdtar at once and cp -r, setup.com under wine against wine's xcopy.
# Usage: bench/hosts.sh [--rounds N] [--work DIR] [--baseline SETUP] [--baseline-com SETUP.COM]
# Builds setup in build-bench/ and takes setup.com from build-windows/ (scripts/build-windows.sh);
# DIR needs about 600 MB and a path of at most 60 characters.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=5
work="${TMPDIR:-/tmp}/kelvane-hosts"
extra=()
while (($#)); do
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --work) work="$2"; shift 2 ;;
    --baseline) extra+=(--baseline "$(realpath "$2")"); shift 2 ;;
    --baseline-com) extra+=(--baseline-com "$(realpath "$2")"); shift 2 ;;
    *) echo "usage: bench/hosts.sh [--rounds N] [--work DIR] [--baseline SETUP] [--baseline-com SETUP.COM]" >&2; exit 2 ;;
  esac
done
[ -x build-windows/setup.com ] || { echo "build-windows/setup.com is missing: run scripts/build-windows.sh" >&2; exit 1; }
if ! command -v bsdtar >/dev/null; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "bsdtar is missing: install the Debian package libarchive-tools (run as root to install it)" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends libarchive-tools
fi
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-bench --target setup -j"${KELVANE_BUILD_JOBS:-$(nproc)}" >/dev/null
scripts/windows/wine-session.sh python3 bench/hosts_bench.py --setup "$PWD/build-bench/setup" \
  --setup-com "$PWD/build-windows/setup.com" --work "$work" --rounds "$rounds" "${extra[@]}"
