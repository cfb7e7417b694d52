#!/usr/bin/env bash
# The calculator as one offline page: builds the libraries the engine needs
# (scripts/web-deps.sh), the engine (emcmake, build/web), the native
# solmet-cli the tests hold the page to (build/test), then the page itself
# (build/web/solmet.html: style, scripts and engine inlined), and runs the
# page's tests in Debian's Chromium (tests/web/page, playwright-core from
# the lock file).
#   scripts/web-page.sh
# SOLMET_SCREENSHOTS=DIR also writes the README's screenshots into DIR.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/web-build.sh
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

python3 -m unittest discover -s tests/web/page -p 'test_*.py'
python3 web/page/build_page.py --engine build/web/web/solmet-engine.js --out build/web/solmet.html
echo "page: build/web/solmet.html ($(stat -c %s build/web/solmet.html) bytes)"

if [[ -n ${SOLMET_SCREENSHOTS:-} ]]; then
  mkdir -p "$SOLMET_SCREENSHOTS"
  SOLMET_SCREENSHOTS=$(realpath "$SOLMET_SCREENSHOTS")
  export SOLMET_SCREENSHOTS
fi
cd tests/web/page
# The exact versions of the lock file; nothing is fetched when they are in
# npm's cache already.
npm ci --no-audit --no-fund --prefer-offline >/dev/null
export SOLMET_PAGE=$OLDPWD/build/web/solmet.html SOLMET_CLI=$OLDPWD/build/test/cli/solmet-cli
# One file at a time: each starts its own browser, and two at once would
# only fight over the cores.
status=0
for t in ./*.test.mjs; do
  node --test "$t" || status=1
done
exit $status
