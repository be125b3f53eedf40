#!/usr/bin/env bash
# Proves the README's set-up paths on a fresh Debian 12 machine. It makes a minimal root with
# `debootstrap --variant=minbase` from the mirror this machine's apt uses, copies a clean checkout
# in and, before anything else is installed there, runs the README's two commands as root, without
# a display and with no LANG: `bash scripts/demo.sh` and
# `bash scripts/test.sh --no-sanitizers --no-windows` (the sanitizer and Windows halves would not
# fit beside the rest of the CI run, which has run both on the machine itself: the Windows half
# alone takes 11.4 minutes on two cores). Then the README's Debian commands make the package in
# that root (`dpkg-buildpackage -b -uc -us`, which builds and tests it once more with Debian's
# hardening flags) and lintian --pedantic must find no error and no warning in it; a second root,
# a copy of the first taken before the commands ran, installs it: it must bring the runtime
# libraries and nothing of the build. The installed programs are run there, and `man setup` once
# man-db is installed.
# Run as root; exits non-zero on any failure, including a mirror that cannot be reached.
#
# Between runs on one machine the downloaded .deb files are kept in $CLEAN_MACHINE_CACHE
# (default /var/cache/kelvane-clean-machine). The roots themselves are made afresh every time:
# debootstrap and apt fetch the mirror's current indexes, decide what to install from them alone
# and take a kept file only when its checksum is the one the index names, so a kept file never
# changes what gets installed, and an unreachable mirror still fails the check.
#   scripts/clean-machine-check.sh [--keep-root]
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
suite=bookworm
keep_root=0
[ "${1:-}" = "--keep-root" ] && keep_root=1

start=$SECONDS
step_start=$SECONDS
say() { echo "clean-machine-check: $*" >&2; }
fail() { say "FAILED: $* (after $((SECONDS - step_start)) s of this step, $((SECONDS - start)) s in all)"; exit 1; }

[ "$(id -u)" -eq 0 ] || fail "must run as root (debootstrap and chroot)"
if ! command -v debootstrap >/dev/null; then
  say "installing debootstrap"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null ||
    fail "cannot install debootstrap"
fi

# The Debian mirror of this machine's own apt sources: the URI that serves "$suite" main, in
# either the one-line or the deb822 format.
mirror_of_apt_sources() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -r "$f" ] || continue
    awk -v suite="$suite" '
      $1 == "deb" { i = 2; if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
                    if ($(i + 1) == suite) { for (j = i + 2; j <= NF; j++) if ($j == "main") { print $i; exit } } }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -r "$f" ] || continue
    awk -v suite="$suite" '
      function flush() { if (types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " suite " ") && (" " comps " ") ~ / main /) { print uri; found = 1 }
                         types = uri = suites = comps = "" }
      /^[ \t]*$/ { flush(); if (found) exit; next }
      /^Types:/ { sub(/^Types:[ \t]*/, ""); types = $0 }
      /^URIs:/ { sub(/^URIs:[ \t]*/, ""); split($0, u, " "); uri = u[1] }
      /^Suites:/ { sub(/^Suites:[ \t]*/, ""); suites = $0 }
      /^Components:/ { sub(/^Components:[ \t]*/, ""); comps = $0 }
      END { if (!found) flush() }' "$f"
  done
}
mirror=$(mirror_of_apt_sources | head -n 1)
[ -n "$mirror" ] || fail "no '$suite main' source in /etc/apt/sources.list*; cannot choose a mirror"

cache=${CLEAN_MACHINE_CACHE:-/var/cache/kelvane-clean-machine}
mkdir -p "$cache/debootstrap" "$cache/apt"
work=$(mktemp -d /var/tmp/kelvane-clean-machine-XXXXXX)
root="$work/root"
package_root="$work/package-root"
mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || true; done
  if ((keep_root)); then say "roots kept in $work"; return; fi
  if findmnt -rn -o TARGET | grep -q "^$work/"; then
    say "something is still mounted under $work; not removing it"
  else
    rm -rf --one-file-system "$work"
  fi
}
trap cleanup EXIT

# The time of each step, said when it ends and summed up at the end.
step_times=""
step_done() {
  local seconds=$((SECONDS - step_start))
  say "$1: $seconds s"
  step_times+="${step_times:+, }$1 $seconds s"
  step_start=$SECONDS
}

# The kernel's file systems and the kept packages, for a root about to be used.
mount_in() {
  local r=$1 m
  for m in proc sys dev dev/pts var/cache/apt/archives; do mkdir -p "$r/$m"; done
  mount -t proc proc "$r/proc" && mounted+=("$r/proc")
  mount -t sysfs sysfs "$r/sys" && mounted+=("$r/sys")
  mount --bind /dev "$r/dev" && mounted+=("$r/dev")
  mount --bind /dev/pts "$r/dev/pts" && mounted+=("$r/dev/pts")
  mount --bind "$cache/apt" "$r/var/cache/apt/archives" && mounted+=("$r/var/cache/apt/archives")
}

# Runs a command in a root as root, with the environment a fresh root gives a new login (no LANG:
# a minimal root has no locale set) and no display.
in_root() {
  env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    TERM=dumb chroot "$1" bash -euo pipefail -c "$2"
}

say "making a minimal Debian 12 root from $mirror"
if ! debootstrap --variant=minbase --cache-dir="$cache/debootstrap" "$suite" "$root" "$mirror" >"$work/debootstrap.log" 2>&1; then
  tail -n 20 "$work/debootstrap.log" >&2
  fail "debootstrap could not make the root from $mirror (is the mirror reachable?)"
fi
cp -a "$root" "$package_root"
say "the root holds $(in_root "$root" "dpkg-query -W | wc -l") packages"
step_done "minimal root"

say "running the README's two commands in the root"
mount_in "$root"
mkdir -p "$root/root/kelvane"
git -C "$repo" archive --format=tar HEAD | tar -x -C "$root/root/kelvane"
in_root "$root" "cd /root/kelvane && bash scripts/demo.sh >/tmp/demo.log 2>&1 || { tail -n 40 /tmp/demo.log; exit 1; }" ||
  fail "bash scripts/demo.sh"
say "demo.sh passed; the root now holds $(in_root "$root" "dpkg-query -W | wc -l") packages"
step_done "bash scripts/demo.sh"
in_root "$root" "cd /root/kelvane && bash scripts/test.sh --no-sanitizers --no-windows" ||
  fail "bash scripts/test.sh --no-sanitizers --no-windows"
step_done "bash scripts/test.sh --no-sanitizers --no-windows"

say "making the Debian package in the root as the README does"
in_root "$root" '
  cd /root/kelvane
  dpkg-buildpackage -b -uc -us >/tmp/package.log 2>&1 || { tail -n 40 /tmp/package.log; exit 1; }' ||
  fail "the README's dpkg-buildpackage -b -uc -us"
deb=$(ls "$root"/root/kelvane-setup_*_amd64.deb)
[ -f "$(ls "$root"/root/kelvane-setup-dbgsym_*_amd64.deb)" ] || fail "no -dbgsym package"
contents=$(dpkg-deb -c "$deb")
grep -q " ./usr/lib/x86_64-linux-gnu/kelvane-setup/kelvane-setup-dialog.so$" <<<"$contents" ||
  fail "the dialog module is not in its multiarch directory"
say "$(basename "$deb"): $(stat -c %s "$deb") bytes; Depends: $(dpkg-deb -f "$deb" Depends)"
lintian_status=0
in_root "$root" "cd /root && lintian --pedantic --fail-on error,warning kelvane-setup_*_amd64.changes" \
  >"$work/lintian.log" 2>&1 || lintian_status=$?
# Lintian says it would rather not run as root; that line is no finding.
sed -i '/^running with root privileges/d' "$work/lintian.log"
if ((lintian_status)); then
  cat "$work/lintian.log" >&2
  fail "lintian --pedantic reports errors or warnings"
fi
say "lintian --pedantic: no error and no warning"
step_done "the Debian package made and checked by lintian"

say "installing $(basename "$deb") in a second root, as clean as the first one was"
mount_in "$package_root"
cp "$deb" "$package_root/tmp/"
in_root "$package_root" "apt-get update -qq" || fail "apt-get update in the root could not reach $mirror"
before=$(in_root "$package_root" "dpkg-query -W -f='\${binary:Package}\n' | sort")
in_root "$package_root" "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./tmp/$(basename "$deb") >/dev/null" ||
  fail "the .deb does not install"
brought=$(comm -13 <(echo "$before") <(in_root "$package_root" "dpkg-query -W -f='\${binary:Package}\n' | sort") | wc -l)
for p in qt6-base-dev libzip-dev g++ cmake; do
  in_root "$package_root" "dpkg-query -W $p >/dev/null 2>&1" && fail "the .deb brought the build package $p"
done
say "the .deb brought $brought packages (itself and its runtime libraries)"

say "running the installed setup on the demo distribution"
in_root "$package_root" '
  cd /tmp && make-demo-dist dist >/dev/null
  setup --unattended --from dist --to /tmp/KELVANE --log /tmp/board.log >/dev/null
  test -s /tmp/KELVANE/KELVANE.CTL
  setup --check dist
  setup-reg --version | head -n 1
  ulimit -c 0
  dialog=$(QT_QPA_PLATFORM=nonesuch setup 2>&1 || true)
  grep -q "Qt platform plugin \"nonesuch\"" <<<"$dialog"
  test -r /usr/share/bash-completion/completions/setup
  test -r /usr/share/doc/kelvane-setup/README.md
  grep -q "^License: MIT" /usr/share/doc/kelvane-setup/copyright
' || fail "the installed programs do not work"
cp scripts/check-doc-links.sh "$package_root/tmp/"
in_root "$package_root" "bash /tmp/check-doc-links.sh /usr/share/doc/kelvane-setup" ||
  fail "a link of the installed guides names a file the package does not hold"
in_root "$package_root" "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends man-db >/dev/null &&
  man setup 2>&1 >/dev/null | { ! grep .; } && man setup | grep -q 'EXIT STATUS'" ||
  fail "man setup does not show the manual page cleanly"
step_done "the package installed and checked"

say "passed in $((SECONDS - start)) s ($step_times)"
