#!/usr/bin/env bash
# Runs every libFuzzer target (AddressSanitizer and UndefinedBehaviorSanitizer) for a given time,
# starting from the seed corpus in fuzz/corpus, and reports executions and findings (crash, leak,
# timeout or out-of-memory inputs, kept in build-fuzz/findings/<target>/) per target, also in
# build-fuzz/findings/summary.txt. The exit status is 1 when any target found something, 2 when a
# target could not run at all (a set-up problem such as no writable scratch directory, which is
# not counted as a finding).
#   scripts/fuzz.sh [--seconds N] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=60
targets=()
while (($#)); do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if ((${#targets[@]} == 0)); then
  for f in fuzz/*_fuzz.cpp; do targets+=("$(basename "${f%.cpp}")"); done
fi

build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target "${targets[@]}" -j"$(nproc)" >/dev/null

work="$build/corpus"
mkdir -p "$work"
# The archive seeds are made here rather than kept as binaries.
mkdir -p "$work/zip_archive_fuzz"
python3 - "$work/zip_archive_fuzz" <<'PY'
import sys, zipfile, os, stat
d = sys.argv[1]
def member(name, mode):
    info = zipfile.ZipInfo(name)
    info.create_system = 3
    info.external_attr = mode << 16
    return info
with zipfile.ZipFile(os.path.join(d, "seed-stages.zip"), "w", zipfile.ZIP_DEFLATED) as z:
    for name in ["MAIN.EXE", "MAIN.MN1", "../escape.txt", "dir/ENGLISH.LNG", "LOGO.ANS", "SYSTEM.CT1"]:
        z.writestr(name, "contents of " + name + "\r\n" * 3)
with zipfile.ZipFile(os.path.join(d, "seed-stored.zip"), "w", zipfile.ZIP_STORED) as z:
    z.writestr("GUIDE.DO2", "x" * 100)
with zipfile.ZipFile(os.path.join(d, "seed-kinds.zip"), "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr(member("LINK.TXT", stat.S_IFLNK | 0o777), "/etc/passwd")
    z.writestr(member("SUB.DIR/", stat.S_IFDIR | 0o755), "")
    z.writestr("C:\\DRIVE.TXT", "drive")
    z.writestr("/abs/ABS.TXT", "abs")
    z.writestr("Same.Txt", "first")
    z.writestr("SAME.TXT", "second")
    z.writestr("BOMB.DAT", "\0" * 50000)
PY

failed=0
setup_problem=0
summary="$build/findings/summary.txt"
mkdir -p "$build/findings"
printf '%-26s %12s %9s\n' target executions findings | tee "$summary"
for t in "${targets[@]}"; do
  mkdir -p "$work/$t" "$build/findings/$t"
  [ -d "fuzz/corpus/$t" ] && cp -n fuzz/corpus/"$t"/* "$work/$t/" 2>/dev/null || true
  log="$build/findings/$t/run.log"
  artifacts() { find "$build/findings/$t" -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' | wc -l; }
  before=$(artifacts)
  status=0
  "$build/fuzz/$t" "$work/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/findings/$t/" -print_final_stats=1 >"$log" 2>&1 || status=$?
  findings=$(($(artifacts) - before))
  if ((status == 77)) && grep -q "fuzz set-up problem" "$log"; then
    printf '%-26s %12s %9s\n' "$t" "-" "set-up problem" | tee -a "$summary"
    grep "fuzz set-up problem" "$log" | head -1 >&2
    setup_problem=1
    continue
  fi
  if ((status != 0 && findings == 0)); then findings=1; fi
  if ((findings)); then failed=1; fi
  execs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$' || echo "?")
  printf '%-26s %12s %9s\n' "$t" "$execs" "$findings" | tee -a "$summary"
  if ((findings)); then grep -E 'ERROR|SUMMARY|Test unit written' "$log" | head -5 >&2; fi
done
if ((failed)); then exit 1; fi
exit $((setup_problem ? 2 : 0))
