#!/usr/bin/env bash
# Builds setup, writes the demo distribution and runs setup on it: the setup dialog when a display
# is there, otherwise an unattended new installation into a fresh directory, whose tree it shows.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target setup setup-reg make-demo-dist
root=$PWD
dist="$root/build/demo-dist"
rm -rf "$dist"
./build/make-demo-dist "$dist"
cd "$dist"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$root/build/setup"
fi
dest=$(mktemp -d /tmp/kelvane-demo-XXXXXX)/KELVANE
"$root/build/setup" --unattended --from "$dist" --to "$dest"
echo
echo "Installed into $dest:"
find "$dest" | sed "s|^$dest|KELVANE|" | sort
