#!/usr/bin/env bash
# Browser test set-up: the web build (incremental) and playwright-core from the committed lock
# file into tests/web/node_modules. Never downloads a browser: the test uses Debian's chromium.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
"$root/scripts/build-web" "${1:-$root/build-web}" >/dev/null
if [[ ! -f "$here/node_modules/playwright-core/package.json" ]]; then
  (cd "$here" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
