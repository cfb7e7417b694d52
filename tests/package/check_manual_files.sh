#!/usr/bin/env bash
# The FILES section of each manual page names what the package holds: every
# absolute path it lists is installed by this build (into a scratch DESTDIR),
# solmet-cli(1) names the JSON Schema, and --help of --json names the same
# installed file. A page that names a file no longer shipped (the splash
# image, now inside the program) fails here.
#   check_manual_files.sh BUILD_DIR SOLMET_CLI PAGE...
set -euo pipefail
build=$1 cli=$2
shift 2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" >/dev/null
status=0
for page in "$@"; do
  files=$(sed -n '/^\.SH FILES/,/^\.SH /p' "$page" | sed -n 's/^\.I \(\/[^ ]*\)$/\1/p' | sed 's/\\-/-/g')
  [[ -n $files ]] || { echo "$page: FILES names no installed file" >&2; status=1; }
  for f in $files; do
    [[ -e $root$f ]] || { echo "$page: FILES names $f, which is not installed" >&2; status=1; }
  done
done
schema=$(find "$root" -name solmet-cli.schema.json -printf '/%P\n')
for page in "$@"; do
  [[ $page == */solmet-cli.1 ]] || continue
  sed -n '/^\.SH FILES/,/^\.SH /p' "$page" | sed 's/\\-/-/g' | grep -qxF ".I $schema" ||
    { echo "$page: FILES does not name the JSON Schema $schema" >&2; status=1; }
done
for sub in reach run open point range profile batch; do
  "$cli" "$sub" --help | tr -s ' \n' ' ' | grep -qF "$schema" ||
    { echo "solmet-cli $sub --help: --json does not name $schema" >&2; status=1; }
done
exit "$status"
