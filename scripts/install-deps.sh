#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine, when it is missing: only these
# packages and what they depend on, without the packages they merely recommend.
set -euo pipefail
packages=(
  cmake g++ make pkg-config qt6-base-dev libzip-dev libdeflate-dev libgtest-dev libgmock-dev
  nlohmann-json3-dev        # the --json reports
  help2man python3          # the manual page and the bash completion, made at build time
  clang libclang-rt-14-dev  # the fuzzing run
  fonts-liberation          # the metrics of Arial and Times New Roman, which the dialog tests measure
  strace                    # the kill-point tests
  libnewt-dev tmux          # the dialogs in a terminal, and their tests
  groff-base man-db         # the manual page's test renders it
  build-essential debhelper # the Debian package: dpkg-buildpackage -b over debian/
  lintian                   # Debian's check of that package
)
bash "$(dirname "$0")/install-missing-packages.sh" "${packages[@]}"
