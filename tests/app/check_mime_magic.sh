#!/usr/bin/env bash
# The case file's MIME type, built into a database of its own: a case renamed
# without .solmet is known by its content, and JSON or text that is no case
# is not taken for one.
#   check_mime_magic.sh SOLMET_CASE_XML
set -euo pipefail
xml=$1
d=$(mktemp -d)
trap 'rm -rf "$d"' EXIT
mkdir -p "$d/mime/packages" "$d/home"
cp "$xml" "$d/mime/packages/"
update-mime-database "$d/mime" >/dev/null 2>&1
type_of() {
  XDG_DATA_HOME=$d/home XDG_DATA_DIRS=$d:/usr/share gio info -a standard::content-type "$1" |
    sed -n 's/^ *standard::content-type: //p'
}
printf '{\n  "format": "solmet-case",\n  "version": 1\n}\n' >"$d/renamed-case"
printf '{"format":"solmet-case","version":1}\n' >"$d/one-line-case"
printf '{\n  "format": "other",\n  "version": 1\n}\n' >"$d/other.json"
printf 'Notes on the drop.\n%80s"format": "solmet-case"\n' "" >"$d/notes"
status=0
expect() {
  local got
  got=$(type_of "$d/$1")
  if [[ $got != "$2" ]]; then
    echo "$1: $got, not $2" >&2
    status=1
  fi
}
expect renamed-case application/x-solmet-case
expect one-line-case application/x-solmet-case
expect other.json application/json
expect notes text/plain
exit "$status"
