#!/usr/bin/env bash
# Builds the libraries the Windows programs link, static, for x86_64-w64-mingw32, into the
# prefix: libdeflate and libzip from the Debian source packages in the cache (the Linux build's
# versions; libzip with Windows' own cryptography and without bzip2, lzma and the TLS libraries),
# GoogleTest from /usr/src/googletest. A library already built from the same version with the
# same compiler is not built again.
set -euo pipefail
source "$(dirname "$0")/settings.sh"
toolchain=$repo/cmake/toolchain-mingw-w64.cmake
compiler="$(dpkg-query -W -f='${Package} ${Version}' g++-mingw-w64-x86-64-posix)"
jobs=${KELVANE_WINDOWS_JOBS:-$(nproc)}
mkdir -p "$prefix/.built" "$cache/build"

# needs_build NAME VERSION: false when the prefix holds NAME built from VERSION with this
# compiler; otherwise true, and NAME's old build log is gone.
needs_build() {
  [ "$(cat "$prefix/.built/$1" 2>/dev/null)" != "$2 $compiler" ] || return 1
  rm -f "$cache/build/$1.log"
}
mark_built() {
  echo "$2 $compiler" >"$prefix/.built/$1"
}
# unpack NAME VERSION: a fresh tree of the source package, with Debian's patches applied.
unpack() {
  local tree=$cache/build/$1
  rm -rf "$tree"
  # apt checked these files against the archive's signed index when it fetched them.
  dpkg-source --no-check -x "$cache/sources/${1}_${2#*:}.dsc" "$tree" >/dev/null
  rm -f "$cache/build/${1}_"*  # dpkg-source's copy of the original tarball
  echo "$tree"
}
# logged NAME COMMAND...: runs COMMAND with its output in NAME's log, shown when it fails.
logged() {
  local log=$cache/build/$1.log
  shift
  if ! "$@" >>"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "failed: $* (the whole output is in $log)" >&2
    exit 1
  fi
}
cmake_build() {
  local name=$1 source=$2 build=$3
  shift 3
  logged "$name" cmake -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
         -DKELVANE_WINDOWS_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
         -DBUILD_SHARED_LIBS=OFF "$@"
  logged "$name" cmake --build "$build" -j"$jobs"
  logged "$name" cmake --install "$build"
}

read -r name version < <(source_of libdeflate-dev)
if needs_build "$name" "$version"; then
  tree=$(unpack "$name" "$version")
  logged "$name" make -C "$tree" -j"$jobs" CC="$triplet-gcc-posix" AR="$triplet-ar" DISABLE_SHARED=1 \
         PREFIX="$prefix" install
  # The Makefile names the static library as MSVC would; the linker's -ldeflate wants libdeflate.a.
  # Its gzip programs are not needed.
  mv "$prefix/lib/libdeflatestatic.lib" "$prefix/lib/libdeflate.a"
  rm -f "$prefix"/bin/libdeflate-gzip.exe "$prefix"/bin/libdeflate-gunzip.exe
  rmdir --ignore-fail-on-non-empty "$prefix/bin"
  rm -rf "$tree"
  mark_built "$name" "$version"
fi

read -r name version < <(source_of libzip-dev)
if needs_build "$name" "$version"; then
  tree=$(unpack "$name" "$version")
  cmake_build "$name" "$tree" "$tree/build" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_COMMONCRYPTO=OFF \
              -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=ON \
              -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
  rm -rf "$tree"
  mark_built "$name" "$version"
fi

read -r name version < <(source_of googletest)
if needs_build "$name" "$version"; then
  tree=$cache/build/$name
  rm -rf "$tree"
  cmake_build "$name" /usr/src/googletest "$tree" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
  rm -rf "$tree"
  mark_built "$name" "$version"
fi
