#!/usr/bin/env bash
# The Windows programs install and upgrade the demo distribution with the Linux build's results:
# the same installed tree, byte for byte, and the same run log, standard output, messages and
# exit statuses. Only the paths of the two runs differ (and the time they ran), so both sides have
# them replaced by a placeholder first: the destination's and the distribution's absolute paths,
# spelt with the host's delimiter, and the timestamps of the logs and the history. The PATH line
# of KELVANE.CTL holds the destination itself: it is compared with its value replaced, and so is
# the checksum of KELVANE.CTL that the upgrade's backup records, and so is the installation's
# identity, made anew for each board. The two sides' directories have
# paths of the same length, so the columns line up alike. The Windows side runs, as a sysop runs
# it, in a folder of C: (inside the session's prefix) that is not its root.
# Runs inside a wine session (scripts/windows/wine-session.sh).
#   tests/windows/same_results_test.sh LINUX_BUILD WINDOWS_BUILD
set -euo pipefail
linux=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
wine_run=$(cd "$(dirname "$0")/../../scripts/windows" && pwd)/wine-run.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvane-same-results.XXXXXX")
# C:\NAME, as long as $work/linux.
name=kelvane-same-results-$(basename "$work" | tr -dc 'A-Za-z0-9')
length=$((${#work} + 6 - 3))
while ((${#name} < length)); do name+=-; done
name=${name:0:length}
drive_c=$KELVANE_WINE_SESSION/drive_c
trap 'rm -rf "$work" "$drive_c/$name"' EXIT

# run HOST STEP COMMAND...: runs a step in $work/HOST, keeping its output and exit status.
run() {
  local host=$1 step=$2
  shift 2
  local status=0
  (cd -P "$work/$host" && "$@" >"$step.out" 2>"$step.err") || status=$?
  echo "$status" >"$work/$host/$step.status"
}

mkdir -p "$work/linux" "$drive_c/$name"
ln -s "$drive_c/$name" "$work/win"
# Both installers read the same archives: the Linux build's make-demo-dist writes them.
run linux make-old "$linux/make-demo-dist" dist150 --version 1.50
run linux make-new "$linux/make-demo-dist" dist161
cp -r "$work/linux/dist150" "$work/linux/dist161" "$work/win/"

installation=(--unattended --from dist150 --to board --log new.log)
upgrade=(--unattended --upgrade --from dist161 --to board --log upgrade.log)
run linux new "$linux/setup" "${installation[@]}"
run linux upgrade "$linux/setup" "${upgrade[@]}"
run win new "$wine_run" "$windows/setup.com" "${installation[@]}"
run win upgrade "$wine_run" "$windows/setup.com" "${upgrade[@]}"

# Everything each side wrote, its paths and times replaced, as one listing per side.
python3 - "$work" "C:\\$name" <<'PYTHON'
import os, re, sys
work = sys.argv[1]
win_root = sys.argv[2]

def normalized(text, host):
    if host == "win":
        root = re.escape(win_root)
        # A path below the run's directory, spelt with "\", as the Linux side spells it.
        text = re.sub(root + r"((?:\\[^\\\s;:\"']+)*)", lambda m: "ROOT" + m.group(1).replace("\\", "/"), text)
    else:
        text = text.replace(work + "/linux", "ROOT")
    text = re.sub(r"\d{4}-\d\d-\d\d[ _]\d\d[:-]\d\d[:-]\d\d", "TIME", text)
    text = re.sub(r"(?m)^PATH +\S+ +;", "PATH <destination> ;", text)
    text = re.sub(r"(?m)^left \d+ [0-9a-f]{8} KELVANE\.CTL$", "left <size> <checksum> KELVANE.CTL", text)
    # Each installation is given an identity of its own when it is made.
    text = re.sub(r"(?m)^(identity\t|board )[0-9a-f]{32}$", r"\1<identity>", text)
    return text

for host in ("linux", "win"):
    top = os.path.join(work, host)
    lines = []
    for directory, subdirectories, files in os.walk(top):
        subdirectories.sort()
        relative = os.path.relpath(directory, top)
        if relative.startswith("dist"):
            continue
        for name in sorted(files):
            if relative == "." and name.startswith("make-"):
                continue
            path = os.path.join(directory, name)
            with open(path, "rb") as f:
                data = f.read().decode("latin-1")
            lines.append("=== " + os.path.join(relative, name) + "\n" + normalized(data, host))
    with open(os.path.join(work, host + ".listing"), "w", encoding="latin-1") as out:
        out.write("\n".join(lines))
PYTHON

grep -q '^=== board/KELVANE.CTL$' "$work/linux.listing" || { echo "the Linux run installed no KELVANE.CTL" >&2; exit 1; }
if ! diff -u "$work/linux.listing" "$work/win.listing" >"$work/differences"; then
  echo "The Windows programs' results differ from the Linux build's:" >&2
  head -80 "$work/differences" >&2
  exit 1
fi
for step in new upgrade; do
  [ "$(cat "$work/linux/$step.status")" = 0 ] || { echo "the $step run failed on Linux" >&2; exit 1; }
done
echo "new installation and upgrade of the demo distribution: the same tree, log and output on both hosts"
