#!/usr/bin/env bash
# The browser test as ctest runs it: the pinned puppeteer-core (package-lock.json) installed once
# into the web cache with npm ci, then browser_test.mjs against the built page.
#   run-browser-test.sh SITE_DIR DESKTOP_BINARY OUT_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
lock="$(sha256sum "$here/package-lock.json" | cut -c1-16)"
mods="${SIR_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/sayitright-web}/node-$lock"
if [ ! -f "$mods/node_modules/puppeteer-core/package.json" ]; then
  mkdir -p "$mods"
  cp "$here/package.json" "$here/package-lock.json" "$mods/"
  (cd "$mods" && npm ci --ignore-scripts --no-audit --no-fund >/dev/null)
fi
exec node "$here/browser_test.mjs" "$1" "$mods/node_modules" "$2" "$3"
