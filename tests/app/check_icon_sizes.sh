#!/usr/bin/env bash
# Every size of the icon that the install puts in the hicolor theme is drawn
# at that size (a launcher would scale a wrong one, blurred), and none is
# missing.
#   check_icon_sizes.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1 id=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" >/dev/null
status=0
for size in 16 24 32 48 64 128 256; do
  icon=$(find "$root" -path "*/icons/hicolor/${size}x${size}/apps/$id.png")
  if [[ -z $icon ]]; then
    echo "no ${size}x${size} icon installed" >&2
    status=1
  elif [[ $(identify -format %wx%h "$icon") != "${size}x${size}" ]]; then
    echo "${icon#"$root"} is $(identify -format %wx%h "$icon"), not ${size}x${size}" >&2
    status=1
  fi
done
exit "$status"
