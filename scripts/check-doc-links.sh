#!/usr/bin/env bash
# Fails when a relative link of a guide under DIR (README.md, docs/*.md and the rest) names a file
# that is not there: as installed, a compressed guide would leave its links pointing nowhere.
#   scripts/check-doc-links.sh DIR
set -euo pipefail
dir=${1:?usage: check-doc-links.sh DIR}
missing=0
if [ ! -e "$dir/README.md" ]; then
  echo "check-doc-links: $dir holds no README.md" >&2
  exit 1
fi
while IFS= read -r -d '' guide; do
  while IFS= read -r target; do
    case $target in http:* | https:* | mailto:* | '#'*) continue ;; esac
    target=${target%%#*}
    if [ ! -e "$(dirname "$guide")/$target" ]; then
      echo "check-doc-links: ${guide#"$dir"/} links to $target, which is not there" >&2
      missing=1
    fi
  done < <(grep -o '](\([^)]*\))' "$guide" | sed 's/^](//; s/)$//')
done < <(find "$dir" -name '*.md' -print0)
if ((missing)); then exit 1; fi
