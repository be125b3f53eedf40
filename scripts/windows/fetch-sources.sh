#!/usr/bin/env bash
# Fetches Debian's source packages of the given binary packages (default: libzip-dev and
# libdeflate-dev), of the versions installed for the Linux build, into the cache, once.
# apt runs with a configuration of its own: a sources list of deb-src lines for the machine's Debian
# archives and its own lists and cache directories under the cache. The machine's apt sources,
# lists and cache stay as they are.
set -euo pipefail
source "$(dirname "$0")/settings.sh"
packages=("$@")
((${#packages[@]})) || packages=(libzip-dev libdeflate-dev)

wanted=()
for p in "${packages[@]}"; do
  read -r name version < <(source_of "$p")
  [ -f "$cache/sources/${name}_${version#*:}.dsc" ] || wanted+=("$name=$version")
done
((${#wanted[@]})) || exit 0

apt_dir=$cache/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d" "$cache/sources"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
options=""
[ -f "$keyring" ] && options="[signed-by=$keyring] "
# apt's own view of the configured archives, whatever format their files use.
apt-get indextargets --format '$(TARGET_OF) $(ORIGIN) $(REPO_URI) $(RELEASE) $(COMPONENT)' |
  awk -v options="$options" '$1 == "deb" && $2 == "Debian" { print "deb-src " options $3 " " $4 " " $5 }' |
  sort -u >"$apt_dir/sources.list"
if [ ! -s "$apt_dir/sources.list" ]; then
  echo "no Debian archive in the machine's apt sources: cannot fetch ${wanted[*]}" >&2
  exit 1
fi
apt_private=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
             -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache")
apt-get "${apt_private[@]}" update -qq
# apt downloads as its unprivileged user when it can write the directory.
download=$(mktemp -d "$cache/sources/download.XXXXXX")
trap 'rm -rf "$download"' EXIT
[ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1 && chown _apt "$download"
(cd "$download" && apt-get "${apt_private[@]}" source --download-only -qq "${wanted[@]}")
# The .dsc comes last: its presence says that the whole source package is there.
find "$download" -maxdepth 1 -type f ! -name '*.dsc' -exec mv -t "$cache/sources" {} +
mv -t "$cache/sources" "$download"/*.dsc
