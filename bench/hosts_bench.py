#!/usr/bin/env python3
"""The new installation on both hosts, side by side in one alternating run (see bench/hosts.sh).

Every round runs, one right after the other: the Linux build's `setup --unattended`, two `bsdtar
-xf` at once (`xargs -P2`) of the same five archives, `cp -r` of the installed tree; then
`setup.com --unattended` under wine and wine's `xcopy /E /I` of the same tree. Builds given with
--baseline and --baseline-com are timed in every round too. The table gives the median of the
rounds' wall times and, for each ratio, the median of the rounds' ratios; the load average of
the machine is sampled before each round. Runs inside a wine session
(scripts/windows/wine-session.sh), so that every wine program of the run shares one server.
"""

import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_bench import ARCHIVES, fresh, prepare_inputs  # noqa: E402


def wine_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def timed(command, cwd=None):
    """Runs Command; returns (wall, user, system) seconds, the CPU time of its own processes."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    done = subprocess.run(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                          env=dict(os.environ, WINEDEBUG="-all"))
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if done.returncode != 0:
        sys.exit(f"failed ({done.returncode}): {' '.join(command)}\n{done.stderr[-2000:]}")
    return wall, after.ru_utime - before.ru_utime, after.ru_stime - before.ru_stime


def file_count(root):
    return sum(len(files) for _, _, files in os.walk(root))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--setup", required=True)
    parser.add_argument("--setup-com", required=True)
    parser.add_argument("--baseline")
    parser.add_argument("--baseline-com")
    parser.add_argument("--work", required=True)
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    if len(args.work) > 60:
        sys.exit("the work directory needs a path of at most 60 characters")
    os.makedirs(args.work, exist_ok=True)
    prepare_inputs(args.work, kinds=("full",))
    dist = os.path.join(args.work, "dist")
    dest = os.path.join(args.work, "board")
    tree = os.path.join(args.work, "tree")
    copy = os.path.join(args.work, "copy")
    archives = [os.path.join(dist, name) for name in ARCHIVES]

    def linux_setup(program):
        fresh(dest)
        return timed([program, "--unattended", "--from", dist, "--to", dest])

    def windows_setup(program):
        fresh(dest)
        figures = timed(["wine", program, "--unattended", "--from", wine_path(dist), "--to", wine_path(dest)])
        if file_count(dest) != file_count(tree):
            sys.exit(f"{program} installed {file_count(dest)} files, the Linux build {file_count(tree)}")
        return figures

    def two_bsdtar():
        fresh(copy)
        os.makedirs(copy)
        return timed(["sh", "-c", 'printf "%s\\n" "$@" | xargs -P2 -n1 bsdtar -xf', "sh"] + archives, cwd=copy)

    def cp_r():
        fresh(copy)
        return timed(["cp", "-r", tree, copy])

    def xcopy():
        fresh(copy)
        return timed(["wine", "xcopy", "/E", "/I", "/Q", wine_path(tree), wine_path(copy)])

    # The tree that both copies copy: the Linux build's installation.
    fresh(tree)
    subprocess.run([args.setup, "--unattended", "--from", dist, "--to", tree], check=True, stdout=subprocess.DEVNULL)

    measures = [("setup", lambda: linux_setup(args.setup))]
    if args.baseline:
        measures.append(("setup before", lambda: linux_setup(args.baseline)))
    measures += [("two bsdtar at once", two_bsdtar), ("cp -r", cp_r),
                 ("setup.com under wine", lambda: windows_setup(args.setup_com))]
    if args.baseline_com:
        measures.append(("setup.com before", lambda: windows_setup(args.baseline_com)))
    measures.append(("wine xcopy /E /I", xcopy))

    rounds = []
    loads = []
    for number in range(args.rounds):
        loads.append(os.getloadavg()[0])
        figures = {name: run() for name, run in measures}
        rounds.append(figures)
        print(f"round {number + 1}: load {loads[-1]:.1f}, " +
              ", ".join(f"{name} {wall:.2f} s" for name, (wall, _, _) in figures.items()), flush=True)

    def median(name, item=0):
        return statistics.median(figures[name][item] for figures in rounds)

    def ratio(name, reference):
        return statistics.median(figures[name][0] / figures[reference][0] for figures in rounds)

    print(f"\n{args.rounds} alternating rounds, {file_count(tree)} files installed; load average before the "
          f"rounds: median {statistics.median(loads):.1f} (from {min(loads):.1f} to {max(loads):.1f}) on "
          f"{os.cpu_count()} cores\n")
    print("| Measure | wall (median) | user | system |\n|---|---|---|---|")
    for name, _ in measures:
        cpu = "" if "wine" in name or ".com" in name else f"| {median(name, 1):.2f} s | {median(name, 2):.2f} s "
        print(f"| {name} | {median(name):.2f} s " + (cpu or "| | ") + "|")
    print("\n| Ratio (median of the rounds' ratios) | value |\n|---|---|")
    pairs = [("setup", "two bsdtar at once"), ("setup", "cp -r")]
    if args.baseline:
        pairs += [("setup before", "two bsdtar at once"), ("setup before", "cp -r"), ("setup", "setup before")]
    pairs.append(("setup.com under wine", "wine xcopy /E /I"))
    if args.baseline_com:
        pairs += [("setup.com before", "wine xcopy /E /I"), ("setup.com under wine", "setup.com before")]
    for name, reference in pairs:
        print(f"| {name} / {reference} | {ratio(name, reference):.2f} |")
    for path in (dest, tree, copy):
        shutil.rmtree(path, ignore_errors=True)


if __name__ == "__main__":
    main()
