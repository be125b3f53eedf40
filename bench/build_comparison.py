#!/usr/bin/env python3
"""The text bench/compare-builds.sh compares of a run, and the medians of its benchmark.

  build_comparison.py normalise WORK          standard input to standard output
  build_comparison.py snapshot WORK DIR       the tree under DIR, one line per entry
  build_comparison.py medians WORK            the benchmark's figures of both builds

What differs from run to run is put aside, in names and contents alike: the work directory, dates
and times, the free space, a board's random identity and the owner in a scratch directory's name.
A ZIP archive is shown by its members rather than its bytes, which hold the time it was written.
"""

import hashlib
import json
import os
import re
import stat
import statistics
import sys
import zipfile

VARYING = [(rb"\d{4}-\d\d-\d\d[ T_]\d\d[:.]?\d\d([:.]?\d\d)?Z?", b"@DATETIME"),
           (rb"\b\d\d-\d\d-\d{4}\b", b"@DATE"),
           (rb"\b\d\d:\d\d:\d\d\b", b"@TIME"),
           (rb"\d+ bytes free", b"@FREE bytes free"),
           (rb'"free": \d+', b'"free": @FREE'),
           (rb"\b[0-9a-f]{32}\b", b"@IDENTITY"),
           (rb"TMP\.\d+\.[0-9A-Za-z._-]+", b"TMP.@OWNER")]


def normal(data, work):
    data = data.replace(work, b"@WORK")
    for pattern, replacement in VARYING:
        data = re.sub(pattern, replacement, data)
    return data


def shown(data, work):
    return normal(data, work).decode(errors="replace")


def snapshot(work, root):
    if not os.path.isdir(root):
        return
    for directory, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(dirs) + sorted(files):
            path = os.path.join(directory, name)
            entry = shown(os.path.relpath(path, root).encode(), work)
            info = os.lstat(path)
            mode = oct(stat.S_IMODE(info.st_mode))
            if stat.S_ISLNK(info.st_mode):
                print(f"link {mode} {entry} -> {shown(os.readlink(path).encode(), work)}")
            elif stat.S_ISDIR(info.st_mode):
                print(f"dir  {mode} {entry}")
            elif name.upper().endswith(".ZIP") and zipfile.is_zipfile(path):
                with zipfile.ZipFile(path) as archive:
                    for member in archive.infolist():
                        print(f"zip  {mode} {entry}:{member.filename} {member.file_size} {member.CRC:08x} "
                              f"{member.compress_type} {member.external_attr:x}")
            else:
                with open(path, "rb") as f:
                    data = normal(f.read(), work)
                print(f"file {mode} {entry} {len(data)} {hashlib.sha256(data).hexdigest()[:16]}")


def medians(work):
    def load(name):
        with open(os.path.join(work, name)) as f:
            return json.load(f)
    install = load("install.json")["figures"]
    old, new = statistics.median(install["install_baseline"]), statistics.median(install["install"])
    paired = statistics.median(n / o for n, o in zip(install["install"], install["install_baseline"]))
    with open(os.path.join(work, "install.txt")) as f:
        load_average = re.search(r"load average ([0-9.]+)", f.read())
    if load_average:
        print(f"load average at the end of the new installations' rounds: {load_average.group(1)}")
    print(f"new installation, 3 languages: old {old:.3f} s, new {new:.3f} s, new/old {paired:.2f} "
          f"(median of the rounds' ratios)")
    # --upgrade-only writes its table alone.
    for row, unit in (("upgrade, time per instruction", " ms"), ("the same with --no-backup", " ms"),
                      ("upgrade, fsync calls (strace)", "")):
        old_up, new_up = (upgrade_figure(os.path.join(work, f"upgrade-{side}.txt"), row) for side in ("old", "new"))
        if old_up is not None and new_up is not None:
            print(f"{row}: old {old_up:g}{unit}, new {new_up:g}{unit}, new/old {new_up / old_up:.2f}")


def upgrade_figure(table, row):
    with open(table) as f:
        for line in f:
            if line.startswith(f"| {row} |"):
                return float(re.match(r"\| [^|]+ \| ([0-9.]+)", line).group(1))
    return None  # the fsync count needs strace


def main():
    command, work = sys.argv[1], os.fsencode(sys.argv[2])
    if command == "normalise":
        sys.stdout.buffer.write(normal(sys.stdin.buffer.read(), work))
    elif command == "snapshot":
        snapshot(work, sys.argv[3])
    elif command == "medians":
        medians(sys.argv[2])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
