#!/usr/bin/env bash
# A cross build (dpkg-buildpackage -a arm64) cannot run the solmet-cli it
# builds, so it installs the manual page, the completion and the worked
# example kept in the tree. They must be what this build's solmet-cli writes
# now, or the cross-built package would document other options than it takes.
#   check_prebuilt_pages.sh HELP_PAGES SOLMET_CLI SOURCE_DIR BUILT_EXAMPLE
set -euo pipefail
help_pages=$1 cli=$2 src=$3 example=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stale=0
for made in solmet-cli.1 solmet-cli.bash; do
  "$help_pages" "$cli" "$src/manual/$made.in" "$work/$made.in"
  if ! diff -u "$src/manual/prebuilt/$made.in" "$work/$made.in"; then
    echo "manual/prebuilt/$made.in is not what solmet-cli --help gives now; write it again with" \
      "  $help_pages $cli manual/$made.in manual/prebuilt/$made.in" >&2
    stale=1
  fi
done
if ! diff -u "$src/packaging/worked-example.solmet" "$example"; then
  echo "packaging/worked-example.solmet is not what solmet-cli saves now; copy $example there" >&2
  stale=1
fi
exit "$stale"
