#!/usr/bin/env python3
"""Measures the installer against plain tools on the same files and disk (see bench/run.sh).

Every round runs each measurement once, in the same order, so the programs alternate and share
whatever the machine is doing; the table reports the median of the rounds.

  1. new installation, all three languages: `setup --unattended` against extracting the five
     archives into an empty directory with `unzip -qo`, with `bsdtar -xf` one after another, and
     with two `bsdtar` at once (`xargs -P2`); and against the machine's floor, the better of
     inflating every member into memory on every core (inflate-all) and copying the installed
     tree with `cp -r`. Ratios are the median of the ratios of each round;
  2. upgrade whose update script holds 1,000 instructions over four control files of 20,000
     lines: time per instruction (upgrade with the script minus upgrade with an empty script,
     divided by the instructions) against one `sed -i` per instruction on the same files;
  3. the same new installation, and the upgrade of item 2, through the progress dialog
     (offscreen): the longest stretch without event processing;
  4. peak resident memory of the unattended runs (/usr/bin/time -v).

With --baseline, the new installation of a build before is compared first, byte for byte, with
this one's: the installed tree and the run log; its time is then measured in every round too.
"""

import argparse
import filecmp
import hashlib
import json
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
ARCHIVES = ("KBASE.ZIP", "KMISC.ZIP", "KUTIL.ZIP", "KDOC.ZIP", "KCTL.ZIP")
CONTROL_FILES = ("KELVANE.CTL", "AREAS.CTL", "NETMAIL.CTL", "FILES.CTL")


# The generated installation predates the record of its languages, as a board installed by an old
# release does, so its upgrade names them.
RUN_RECORDS = ("setup.his", "setup.sel")
UPGRADE_LANGUAGES = ["--doc-lang", "english", "--msg-lang", "english"]

def timed(command, cwd=None, env=None):
    """Runs Command under /usr/bin/time -v; returns (wall seconds, peak RSS in KiB, stdout)."""
    start = time.perf_counter()
    done = subprocess.run(["/usr/bin/time", "-v"] + command, cwd=cwd, env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True)
    wall = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"failed ({done.returncode}): {' '.join(command)}\n{done.stderr[-2000:]}")
    rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", done.stderr).group(1))
    return wall, rss, done.stdout


def fresh(path):
    shutil.rmtree(path, ignore_errors=True)
    subprocess.run(["sync"], check=True)


def restore(template, path):
    shutil.rmtree(path, ignore_errors=True)
    shutil.copytree(template, path)
    subprocess.run(["sync"], check=True)


def prepare_inputs(work, kinds=("full", "upgrade")):
    """Generates the inputs once per version of the generator."""
    generator = os.path.join(HERE, "make_distribution.py")
    with open(generator, "rb") as source:
        stamp = hashlib.sha256(source.read()).hexdigest()
    stamp_file = os.path.join(work, "inputs-" + "-".join(kinds) + ".stamp")
    if os.path.exists(stamp_file) and open(stamp_file).read() == stamp:
        return
    print("generating the inputs ...", flush=True)
    for kind, sub in (("full", "dist"), ("upgrade", "up")):
        if kind in kinds:
            shutil.rmtree(os.path.join(work, sub), ignore_errors=True)
            subprocess.run([sys.executable, generator, kind, os.path.join(work, sub)], check=True)
    with open(stamp_file, "w") as out:
        out.write(stamp)


def fsync_calls(command):
    """How many fsync calls Command makes (strace), or None without strace."""
    if not shutil.which("strace"):
        return None
    done = subprocess.run(["strace", "-f", "-c", "-e", "trace=fsync,fdatasync"] + command,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return sum(int(line.split()[3]) for line in done.stderr.splitlines()
               if line.strip().endswith(("fsync", "fdatasync")) and len(line.split()) >= 5)


def tree_digest(root):
    """Every file and directory under Root with its bytes' digest, by relative path."""
    entries = {}
    for directory, subdirectories, files in os.walk(root):
        for name in subdirectories:
            entries[os.path.relpath(os.path.join(directory, name), root)] = "dir"
        for name in files:
            with open(os.path.join(directory, name), "rb") as data:
                entries[os.path.relpath(os.path.join(directory, name), root)] = hashlib.sha256(data.read()).hexdigest()
    return entries


def compare_with_baseline(baseline, setup, dist, dest):
    """Installs with both builds into the same directory; exits when tree or run log differ."""
    results = []
    for program in (baseline, setup):
        fresh(dest)
        _, _, log = timed([program, "--unattended", "--from", dist, "--to", dest])
        results.append((tree_digest(dest), log))
    (tree_before, log_before), (tree_after, log_after) = results
    # A baseline older than the run's own records (its history and the record of its languages)
    # does not write them; everything else must be the same.
    for record in RUN_RECORDS:
        if record not in tree_before:
            tree_after.pop(record, None)
    # The history holds the times of its run and an identity of its own: both builds must write one.
    if "setup.his" in tree_before and "setup.his" in tree_after:
        tree_after["setup.his"] = tree_before["setup.his"]
    if tree_before != tree_after:
        differing = sorted(k for k in set(tree_before) | set(tree_after) if tree_before.get(k) != tree_after.get(k))
        sys.exit(f"the installed trees differ from the baseline's: {differing[:10]}")
    if log_before != log_after:
        sys.exit("the run log differs from the baseline's")
    return len(tree_after), len(log_after.splitlines())


def distribution_size(dist):
    members, size = 0, 0
    for name in ARCHIVES:
        with zipfile.ZipFile(os.path.join(dist, name)) as archive:
            for info in archive.infolist():
                members += 1
                size += info.file_size
    return members, size


def machine():
    cpu = "unknown CPU"
    with open("/proc/cpuinfo") as info:
        for line in info:
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    memory = 0
    with open("/proc/meminfo") as info:
        memory = int(info.readline().split()[1]) // 1024
    return cpu, os.cpu_count(), memory


def file_system_of(path):
    out = subprocess.run(["df", "-T", path], capture_output=True, text=True).stdout.splitlines()
    return out[-1].split()[1] if len(out) > 1 else "unknown"


def tool_version(command):
    out = subprocess.run(command, capture_output=True, text=True)
    return (out.stdout or out.stderr).splitlines()[0].strip()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--setup", required=True, help="the setup program to measure")
    parser.add_argument("--gui-probe", help="the gui-probe program; without it item 3 is left out")
    parser.add_argument("--inflate-all", required=True, help="the inflate-all program (the floor)")
    parser.add_argument("--baseline", help="a setup program built before, to compare tree and run log with")
    parser.add_argument("--work", required=True, help="scratch directory (about 1 GB)")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--json", help="also write every figure to this file")
    parser.add_argument("--upgrade-only", action="store_true", help="measure the upgrade (item 2) alone")
    args = parser.parse_args()
    work = os.path.abspath(args.work)
    os.makedirs(work, exist_ok=True)
    prepare_inputs(work, ("upgrade",) if args.upgrade_only else ("full", "upgrade"))
    dist, up = os.path.join(work, "dist"), os.path.join(work, "up")
    instructions = int(open(os.path.join(up, "instructions")).read())
    setup = os.path.abspath(args.setup)
    probe_env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    archives = [os.path.join(dist, a) for a in ARCHIVES]
    if args.baseline:
        files, lines = compare_with_baseline(os.path.abspath(args.baseline), setup, dist, os.path.join(work, "dest"))
        print(f"same as the baseline: {files} files and directories, {lines} log lines", flush=True)

    figures = {key: [] for key in ("install", "install_baseline", "unzip", "bsdtar", "bsdtar2", "inflate", "copy",
                                   "install_rss", "unzip_rss", "upgrade_script", "upgrade_empty",
                                   "upgrade_script_nobackup", "upgrade_empty_nobackup", "upgrade_rss", "sed",
                                   "gui_stretch", "gui_run", "gui_upgrade_stretch")}
    for round_number in range(1, args.rounds + 1):
        # An upgrade keeps what it replaces; it is measured with and without that, in turns.
        backup_modes = [("", []), ("_nobackup", ["--no-backup"])]
        if round_number % 2 == 0:
            backup_modes.reverse()
        for suffix, options in backup_modes:
            for variant in ("script", "empty"):
                target = os.path.join(up, "dest-" + variant)
                restore(os.path.join(up, "installed"), target)
                wall, rss, _ = timed([setup, "--unattended", "--upgrade", "--from", os.path.join(up, "dist-" + variant),
                                      "--to", target] + UPGRADE_LANGUAGES + options)
                figures["upgrade_" + variant + suffix].append(wall)
                figures["upgrade_rss"].append(rss)

        restore(os.path.join(up, "installed"), os.path.join(up, "sed"))
        wall, _, _ = timed(["sh", os.path.join(up, "sed-edits.sh")])
        figures["sed"].append(wall)
        if round_number == 1:
            for name in CONTROL_FILES:
                if not filecmp.cmp(os.path.join(up, "dest-script", name), os.path.join(up, "sed", name), shallow=False):
                    sys.exit(f"the upgrade and the sed edits disagree on {name}")
        if args.upgrade_only:
            print(f"round {round_number}: upgrade {figures['upgrade_script'][-1]:.3f} s / "
                  f"{figures['upgrade_empty'][-1]:.3f} s, without backup {figures['upgrade_script_nobackup'][-1]:.3f} s / "
                  f"{figures['upgrade_empty_nobackup'][-1]:.3f} s, sed {figures['sed'][-1]:.3f} s", flush=True)
            continue

        dest = os.path.join(work, "dest")
        fresh(dest)
        wall, rss, _ = timed([setup, "--unattended", "--from", dist, "--to", dest])
        figures["install"].append(wall)
        figures["install_rss"].append(rss)

        if args.baseline:
            before = os.path.join(work, "dest-before")
            fresh(before)
            wall, _, _ = timed([os.path.abspath(args.baseline), "--unattended", "--from", dist, "--to", before])
            figures["install_baseline"].append(wall)

        unzipped = os.path.join(work, "unzipped")
        fresh(unzipped)
        os.makedirs(unzipped)
        loop = 'for z in "$@"; do unzip -qo "$z" -d "$0" || exit 1; done'
        wall, rss, _ = timed(["sh", "-c", loop, unzipped] + [os.path.join(dist, a) for a in ARCHIVES])
        figures["unzip"].append(wall)
        figures["unzip_rss"].append(rss)

        untarred = os.path.join(work, "bsdtar")
        fresh(untarred)
        os.makedirs(untarred)
        loop = 'for z in "$@"; do bsdtar -xf "$z" -C "$0" || exit 1; done'
        wall, _, _ = timed(["sh", "-c", loop, untarred] + archives)
        figures["bsdtar"].append(wall)

        fresh(untarred)
        os.makedirs(untarred)
        both = 'printf "%s\\n" "$@" | xargs -P2 -I{} bsdtar -xf {} -C "$0"'
        wall, _, _ = timed(["sh", "-c", both, untarred] + archives)
        figures["bsdtar2"].append(wall)

        wall, _, _ = timed([os.path.abspath(args.inflate_all)] + archives)
        figures["inflate"].append(wall)

        copied = os.path.join(work, "copied")
        fresh(copied)
        wall, _, _ = timed(["cp", "-r", dest, copied])
        figures["copy"].append(wall)

        if args.gui_probe:
            gui_dest = os.path.join(work, "gui")
            fresh(gui_dest)
            _, _, out = timed([os.path.abspath(args.gui_probe), "--from", dist, "--to", gui_dest], env=probe_env)
            values = dict(line.split(" ", 1) for line in out.splitlines() if " " in line)
            figures["gui_stretch"].append(float(values["longest_stretch_ms"]))
            figures["gui_run"].append(float(values["run_s"]))
            gui_upgrade = os.path.join(up, "dest-gui")
            restore(os.path.join(up, "installed"), gui_upgrade)
            _, _, out = timed([os.path.abspath(args.gui_probe), "--upgrade", "--from", os.path.join(up, "dist-script"),
                               "--to", gui_upgrade], env=probe_env)
            values = dict(line.split(" ", 1) for line in out.splitlines() if " " in line)
            figures["gui_upgrade_stretch"].append(float(values["longest_stretch_ms"]))
        print(f"round {round_number}: install {figures['install'][-1]:.3f} s, unzip {figures['unzip'][-1]:.3f} s, "
              f"bsdtar {figures['bsdtar'][-1]:.3f} s, 2 bsdtar {figures['bsdtar2'][-1]:.3f} s, "
              f"inflate-all {figures['inflate'][-1]:.3f} s, cp -r {figures['copy'][-1]:.3f} s, "
              f"upgrade {figures['upgrade_script'][-1]:.3f} s / {figures['upgrade_empty'][-1]:.3f} s, "
              f"sed {figures['sed'][-1]:.3f} s" +
              (f", dialog stretch {figures['gui_stretch'][-1]:.1f} ms / {figures['gui_upgrade_stretch'][-1]:.1f} ms"
               if args.gui_probe else ""), flush=True)

    _, version_rss, _ = timed([setup, "--version"])
    target = os.path.join(up, "dest-script")
    restore(os.path.join(up, "installed"), target)
    syncs = fsync_calls([setup, "--unattended", "--upgrade", "--from", os.path.join(up, "dist-script"), "--to", target] +
                        UPGRADE_LANGUAGES)
    med = {key: statistics.median(values) for key, values in figures.items() if values}
    per_instruction = [(s - e) / instructions * 1000 for s, e in zip(figures["upgrade_script"], figures["upgrade_empty"])]
    per_instruction_nobackup = [(s - e) / instructions * 1000
                                for s, e in zip(figures["upgrade_script_nobackup"], figures["upgrade_empty_nobackup"])]
    sed_per_instruction = [s / instructions * 1000 for s in figures["sed"]]
    upgrade_ms = statistics.median(per_instruction)
    upgrade_nobackup_ms = statistics.median(per_instruction_nobackup)
    sed_ms = statistics.median(sed_per_instruction)
    cpu, cores, memory = machine()
    upgrade_rows = (f"| upgrade, time per instruction | {upgrade_ms:.2f} ms | sed -i: {sed_ms:.2f} ms | "
                    f"{upgrade_ms / sed_ms:.2f} | at most 1.5 |\n"
                    f"| the same with --no-backup | {upgrade_nobackup_ms:.2f} ms | sed -i: {sed_ms:.2f} ms | "
                    f"{upgrade_nobackup_ms / sed_ms:.2f} | at most 1.5 |")
    if args.upgrade_only:
        print()
        print(f"Machine: {cpu}, {cores} cores, {memory} MiB RAM; update script: {instructions} instructions over "
              f"{len(CONTROL_FILES)} control files of 20,000 lines. Medians of {args.rounds} rounds.")
        print()
        print("| Measure | setup | reference | ratio | goal |")
        print("|---|---|---|---|---|")
        print(upgrade_rows)
        print(f"| upgrade, fsync calls (strace) | {syncs} | sed -i: none | | |")
        return
    members, size = distribution_size(dist)

    def paired(reference):
        return statistics.median(a / b for a, b in zip(figures["install"], reference))

    floor = [min(i, c) for i, c in zip(figures["inflate"], figures["copy"])]
    print()
    print(f"Machine: {cpu}, {cores} cores, {memory} MiB RAM, {platform.system()} {platform.release()}, "
          f"work directory on {file_system_of(work)}, load average {os.getloadavg()[0]:.1f} at the end; "
          f"{tool_version(['unzip', '-v'])}; {tool_version(['bsdtar', '--version'])}; {tool_version(['sed', '--version'])}.")
    print(f"Distribution: {members} members, {size / 1e6:.0f} MB uncompressed; update script: {instructions} "
          f"instructions over {len(CONTROL_FILES)} control files of 20,000 lines. Medians of {args.rounds} rounds.")
    print()
    print("| Measure | setup | reference | ratio | goal |")
    print("|---|---|---|---|---|")
    print(f"| new installation, 3 languages | {med['install']:.3f} s | unzip -qo: {med['unzip']:.3f} s | "
          f"{paired(figures['unzip']):.2f} | at most 1.0 |")
    if args.baseline:
        print(f"| new installation, 3 languages | {med['install']:.3f} s | the build before: "
              f"{med['install_baseline']:.3f} s | {paired(figures['install_baseline']):.2f} | |")
    print(f"| new installation, 3 languages | {med['install']:.3f} s | bsdtar -xf, one after another: "
          f"{med['bsdtar']:.3f} s | {paired(figures['bsdtar']):.2f} | |")
    print(f"| new installation, 3 languages | {med['install']:.3f} s | two bsdtar at once (xargs -P2): "
          f"{med['bsdtar2']:.3f} s | {paired(figures['bsdtar2']):.2f} | at most 0.8 |")
    print(f"| new installation, 3 languages | {med['install']:.3f} s | floor, the better of inflate-all "
          f"({med['inflate']:.3f} s) and cp -r ({med['copy']:.3f} s): {statistics.median(floor):.3f} s | "
          f"{paired(floor):.2f} | at most 1.2 |")
    print(upgrade_rows)
    if syncs is not None:
        print(f"| upgrade, fsync calls (strace) | {syncs} | sed -i: none | | |")
    if args.gui_probe:
        print(f"| progress dialog, new installation: longest stretch without events | {med['gui_stretch']:.1f} ms "
              f"(max {max(figures['gui_stretch']):.1f}) | | | at most 50 ms |")
        print(f"| progress dialog, upgrade: longest stretch without events | {med['gui_upgrade_stretch']:.1f} ms "
              f"(max {max(figures['gui_upgrade_stretch']):.1f}) | | | at most 50 ms |")
    print(f"| peak RSS, unattended new installation | {med['install_rss'] / 1024:.1f} MiB | unzip: "
          f"{med['unzip_rss'] / 1024:.1f} MiB | | at most 40 MiB |")
    print(f"| peak RSS, unattended upgrade | {max(figures['upgrade_rss']) / 1024:.1f} MiB | | | at most 40 MiB |")
    print(f"| peak RSS, `setup --version` (the program and its libraries alone) | {version_rss / 1024:.1f} MiB | | | |")
    if args.json:
        with open(args.json, "w") as out:
            json.dump({"figures": figures, "per_instruction_ms": per_instruction,
                       "per_instruction_no_backup_ms": per_instruction_nobackup,
                       "sed_per_instruction_ms": sed_per_instruction}, out, indent=1)


if __name__ == "__main__":
    main()
