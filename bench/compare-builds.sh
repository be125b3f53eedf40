#!/usr/bin/env bash
# Runs two builds of setup on the demo distribution's runs and says whether they behave the same:
# for each run the exit status, standard output and error, the run log and the tree left in the
# run's scratch directory (names, bytes, permission bits), with dates, times, the free space and a
# board's random identity put aside. One line per run, "same" or what differs; then the benchmark
# (bench/run_bench.py) of both, medians and their ratio. Exits 1 when any run differs.
# Usage: bench/compare-builds.sh [--rounds N] [--no-bench] [--work DIR] OLD_BUILD NEW_BUILD
# OLD_BUILD and NEW_BUILD are build directories holding setup, make-demo-dist and inflate-all.
# DIR needs a path of at most 60 characters, and about 1 GB for the benchmark.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
rounds=5
bench=1
work="${TMPDIR:-/tmp}/kelvane-compare"
usage="usage: bench/compare-builds.sh [--rounds N] [--no-bench] [--work DIR] OLD_BUILD NEW_BUILD"
builds=()
while (($#)); do
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --no-bench) bench=0; shift ;;
    --work) work="$2"; shift 2 ;;
    -*) echo "$usage" >&2; exit 2 ;;
    *) builds+=("$(cd "$1" && pwd)"); shift ;;
  esac
done
if ((${#builds[@]} != 2)); then
  echo "$usage" >&2
  exit 2
fi
old=${builds[0]}
new=${builds[1]}
for build in "$old" "$new"; do
  for program in setup make-demo-dist inflate-all; do
    [ -x "$build/$program" ] || { echo "no $program in $build (build it first)" >&2; exit 2; }
  done
done

mkdir -p "$work"
work=$(cd "$work" && pwd)
# Both builds run in the same scratch directory, one after the other, so that paths are the same.
scratch="$work/run"
dist="$work/dist"
rm -rf "$work/old" "$work/new" "$scratch" "$dist"
mkdir -p "$work/old" "$work/new" "$dist"
# One distribution for both: the demo's archives carry the time they were written.
"$old/make-demo-dist" "$dist/1.50" --version 1.50 >/dev/null
"$old/make-demo-dist" "$dist/1.61" >/dev/null

normalise() { python3 "$here/build_comparison.py" normalise "$work"; }
snapshot() { python3 "$here/build_comparison.py" snapshot "$work" "$1"; }

# Steps that make the state a run starts from, with the build that is compared.
given() {
  local build=$1 step
  shift
  for step in "$@"; do
    case "$step" in
      installed-1.50) "$build/setup" --unattended --from "$dist/1.50" --to "$scratch/K" --log "$scratch/setup.log" ;;
      upgraded-1.61) "$build/setup" --unattended --upgrade --from "$dist/1.61" --to "$scratch/K" --log "$scratch/setup.log" ;;
      rolled-back) "$build/setup" --unattended --rollback --to "$scratch/K" --log "$scratch/setup.log" ;;
    esac >/dev/null 2>&1 || { echo "preparing $step with $build failed" >&2; return 1; }
  done
}

differences=0
# compare NAME "STEPS" PROGRAM ARGS...: runs PROGRAM (setup or make-demo-dist) of both builds with
# ARGS, @S standing for the scratch directory and @D for the distributions, in the state STEPS make.
compare() {
  local name=$1 steps=$2 program=$3
  shift 3
  local side build arg args
  for side in old new; do
    build=$old
    [ "$side" = new ] && build=$new
    rm -rf "$scratch"
    mkdir -p "$scratch"
    # shellcheck disable=SC2086
    given "$build" $steps
    args=()
    for arg in "$@"; do
      arg=${arg//@S/$scratch}
      args+=("${arg//@D/$dist}")
    done
    local result="$work/$side/$name"
    mkdir -p "$result"
    local status=0
    (cd "$scratch" && "$build/$program" "${args[@]}") >"$result/stdout.raw" 2>"$result/stderr.raw" </dev/null || status=$?
    echo "$status" >"$result/status"
    normalise <"$result/stdout.raw" >"$result/stdout"
    normalise <"$result/stderr.raw" >"$result/stderr"
    snapshot "$scratch" >"$result/tree"
    if [ -f "$scratch/setup.log" ]; then normalise <"$scratch/setup.log" >"$result/log"; else : >"$result/log"; fi
  done
  local what=()
  local part
  for part in status stdout stderr log tree; do
    cmp -s "$work/old/$name/$part" "$work/new/$name/$part" || what+=("$part")
  done
  if ((${#what[@]} == 0)); then
    printf '%-28s same (exit %s)\n' "$name" "$(cat "$work/new/$name/status")"
    return
  fi
  differences=$((differences + 1))
  printf '%-28s DIFFERS in %s\n' "$name" "${what[*]}"
  for part in "${what[@]}"; do
    { diff -u "$work/old/$name/$part" "$work/new/$name/$part" --label "old $part" --label "new $part" || true; } |
      head -20 | sed 's/^/    /'
  done
}

echo "old: $old"
echo "new: $new"
echo
compare help "" setup --help
compare version "" setup --version
compare usage-error "" setup --unattended --bogus
compare usage-error-log "" setup --unattended --from @D/1.61 --to @S/K --log @S/no/such/setup.log
compare new-installation "" setup --unattended --from @D/1.61 --to @S/K --log @S/setup.log \
  --user-langs en,ru --msg-lang ru --sysop "Orrin Valecroft" --bbs-name "Morrow BBS" --location Norhaven
compare new-installation-dry-run "" setup --unattended --from @D/1.61 --to @S/K --dry-run
compare refused-new-installation "installed-1.50" setup --unattended --from @D/1.61 --to @S/K --log @S/setup.log
compare refused-missing-distribution "" setup --unattended --from @S/missing --to @S/K --log @S/setup.log
compare upgrade-dry-run "installed-1.50" setup --unattended --upgrade --from @D/1.61 --to @S/K --dry-run
compare upgrade-dry-run-json "installed-1.50" setup --unattended --upgrade --from @D/1.61 --to @S/K --dry-run --json
compare upgrade "installed-1.50" setup --unattended --upgrade --from @D/1.61 --to @S/K --log @S/setup.log
compare rollback-dry-run "installed-1.50 upgraded-1.61" setup --unattended --rollback --to @S/K --dry-run
compare rollback "installed-1.50 upgraded-1.61" setup --unattended --rollback --to @S/K --log @S/setup.log
compare refused-rollback "" setup --unattended --rollback --to @S/K
compare history "installed-1.50 upgraded-1.61 rolled-back" setup --history --to @S/K
compare history-json "installed-1.50 upgraded-1.61 rolled-back" setup --history --to @S/K --json
compare history-of-nothing "" setup --history --to @S/K
compare check "" setup --check @D/1.61 --previous @D/1.50
compare check-json "" setup --check @D/1.61 --previous @D/1.50 --json
compare draft-update-script "" setup --draft-update-script @D/1.50 @D/1.61
compare make-demo-dist "" make-demo-dist @S/a/b/dist --version 1.55
compare make-demo-dist-usage "" make-demo-dist --bogus
rm -rf "$scratch"
echo
if ((differences)); then
  echo "$differences runs differ (the outputs are in $work/old and $work/new)"
else
  echo "every run the same"
fi

if ((bench)); then
  echo
  echo "Benchmark (bench/run_bench.py, $rounds rounds; the new installation of both in the same rounds):"
  python3 "$here/run_bench.py" --setup "$new/setup" --baseline "$old/setup" --inflate-all "$new/inflate-all" \
    --work "$work/bench" --rounds "$rounds" --json "$work/install.json" >"$work/install.txt"
  grep '^same as the baseline' "$work/install.txt" || true
  for side in old new; do
    build=$old
    [ "$side" = new ] && build=$new
    python3 "$here/run_bench.py" --upgrade-only --setup "$build/setup" --inflate-all "$build/inflate-all" \
      --work "$work/bench" --rounds "$rounds" >"$work/upgrade-$side.txt"
  done
  python3 "$here/build_comparison.py" medians "$work"
fi
((differences == 0))
