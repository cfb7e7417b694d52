#!/usr/bin/env bash
# The AppStream metainfo, laid out with the desktop entry and the icon as
# they are installed, passes appstreamcli's pedantic validation without a
# single remark, offline (the screenshots' addresses are not fetched).
#   check_appstream.sh METAINFO DESKTOP_ENTRY ICON
set -uo pipefail
metainfo=$1 desktop=$2 icon=$3
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/usr/share/metainfo" "$tree/usr/share/applications" \
  "$tree/usr/share/icons/hicolor/256x256/apps"
cp "$metainfo" "$tree/usr/share/metainfo/"
cp "$desktop" "$tree/usr/share/applications/"
cp "$icon" "$tree/usr/share/icons/hicolor/256x256/apps/"
status=0
for check in "validate --pedantic --no-net $tree/usr/share/metainfo/$(basename "$metainfo")" \
             "validate-tree --pedantic --no-net $tree"; do
  # shellcheck disable=SC2086
  out=$(appstreamcli $check 2>&1)
  rc=$?
  echo "appstreamcli $check: status $rc"
  echo "$out"
  # Any remark, even a pedantic one, fails the check.
  if ((rc != 0)) || grep -Eq '^ *[EWIP]: ' <<<"$out"; then status=1; fi
done
exit $status
