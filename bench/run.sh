#!/usr/bin/env bash
# Measures setup against Info-ZIP unzip, bsdtar, the machine's floor and GNU sed on generated inputs
# and prints a Markdown table (see bench/README.md).
# Usage: bench/run.sh [--rounds N] [--work DIR] [--json FILE] [--baseline SETUP] [--upgrade-only]
# DIR needs about 1 GB and a path of at most 60 characters (the installer takes 80 at most);
# SETUP is a setup program built before, whose installed tree and run log must be the same.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=7
work="${TMPDIR:-/tmp}/kelvane-bench"
json=()
baseline=()
only=()
while (($#)); do
  case "$1" in
    --upgrade-only) only=(--upgrade-only); shift ;;
    --rounds) rounds="$2"; shift 2 ;;
    --work) work="$2"; shift 2 ;;
    --json) json=(--json "$2"); shift 2 ;;
    --baseline) baseline=(--baseline "$2"); shift 2 ;;
    *) echo "usage: bench/run.sh [--rounds N] [--work DIR] [--json FILE] [--baseline SETUP] [--upgrade-only]" >&2; exit 2 ;;
  esac
done

missing=()
for package in unzip time libarchive-tools; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages: ${missing[*]} (run as root to install them)" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-bench --target setup gui-probe inflate-all -j"$(nproc)" >/dev/null
python3 bench/run_bench.py --setup build-bench/setup --gui-probe build-bench/gui-probe \
  --inflate-all build-bench/inflate-all --work "$work" --rounds "$rounds" "${json[@]}" "${baseline[@]}" "${only[@]}"
