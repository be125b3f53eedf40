# Where the Windows build keeps what it fetches and builds once per machine; sourced by the scripts
# beside it. KELVANE_WINDOWS_CACHE moves all of it (for a user who cannot write /var/cache).
triplet=x86_64-w64-mingw32
cache=${KELVANE_WINDOWS_CACHE:-/var/cache/kelvane-windows}
# The dependencies built for the target: headers, static libraries, pkg-config files, GTest's
# CMake package. The toolchain file finds them here.
prefix=$cache/$triplet
windows_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$windows_scripts/../.." && pwd)
# The Linux build's versions of a package's source, "name version", e.g. "libzip 1.7.3-1".
source_of() {
  dpkg-query -W -f='${source:Package} ${source:Version}\n' "$1"
}
# wine_environment PREFIX: what every wine process of a session runs with. WINEDEBUG=-all keeps
# wine's own complaints (and Debian's hint about wine32) out of the programs' stderr. wine writes
# menu entries, icons and file associations under the home directory (winemenubuilder, for each
# shortcut an installer makes): its processes get a home inside the prefix, and no menu builder.
# wine spells a Windows file name on the Unix side in the Unix locale's character set: in the C
# locale of a fresh root (no LANG) it cannot make a Cyrillic one, so its processes get UTF-8.
wine_environment() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="winemenubuilder.exe=d" HOME=$1/home
  export LC_ALL=C.UTF-8
  unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME
}
