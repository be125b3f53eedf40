#!/usr/bin/env bash
# Installs what the Windows build needs on a Debian machine, when it is missing, without the
# packages they merely recommend: the cross compiler, zlib for the target, wine to run the tests,
# NSIS for the installer, icoutils and python3 for the programs' icon (and wrestool, which reads
# their resources back), osslsigncode and openssl for signing and its test, dpkg-dev to unpack
# source packages, GoogleTest's sources, the Linux build's libzip and libdeflate, whose versions
# the Windows build copies, and the JSON library's headers, which are the same for both builds.
set -euo pipefail
packages=(cmake make pkg-config g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev wine wine64
          nsis icoutils python3 osslsigncode openssl dpkg-dev googletest libzip-dev libdeflate-dev zip unzip
          nlohmann-json3-dev)
bash "$(dirname "$0")/../install-missing-packages.sh" "${packages[@]}"
