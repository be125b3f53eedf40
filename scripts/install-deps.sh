#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine, when it is missing: only these
# packages and what they depend on, without the packages they merely recommend.
set -euo pipefail
packages=(cmake g++ make pkg-config clang libclang-rt-14-dev qt6-base-dev libzip-dev libdeflate-dev libgtest-dev libgmock-dev help2man dpkg-dev file python3 unzip zip strace xvfb xauth fonts-liberation)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages: ${missing[*]} (run as root to install them)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
