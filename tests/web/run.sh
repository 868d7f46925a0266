#!/usr/bin/env bash
# The browser tests: builds the web version (scripts/build-web.sh), then drives it in
# headless Chromium (Debian's chromium, through playwright-core from npm, installed into the
# build tree) with node's test runner. Screenshots land in build-web/shots/.
#   bash tests/web/run.sh               build and test
#   bash tests/web/run.sh --build-only  build and install the driver (bench/run uses it)
set -euo pipefail
cd "$(dirname "$0")/../.."
OUT=${WEB_BUILD_DIR:-$PWD/build-web}
PLAYWRIGHT_VERSION=1.66.1

if ! command -v chromium >/dev/null; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends chromium
fi
bash scripts/build-web.sh
NPM_DIR=$OUT/deps/npm
if [ ! -f "$NPM_DIR/node_modules/playwright-core/package.json" ] ||
   ! grep -q "\"version\": \"$PLAYWRIGHT_VERSION\"" "$NPM_DIR/node_modules/playwright-core/package.json"; then
    echo "== web tests: playwright-core $PLAYWRIGHT_VERSION (npm)"
    mkdir -p "$NPM_DIR"
    [ -f "$NPM_DIR/package.json" ] || echo '{"private": true}' > "$NPM_DIR/package.json"
    # The browser is Debian's: nothing is downloaded besides the driver's JavaScript.
    PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --prefix "$NPM_DIR" --no-audit --no-fund --silent \
        "playwright-core@$PLAYWRIGHT_VERSION"
fi
mkdir -p "$OUT/tests"
cp tests/web/*.txt "$OUT/tests/"
[ "${1:-}" = --build-only ] && exit 0
TH_WEB_DIR=$OUT TH_WEB_NPM=$NPM_DIR node --test --test-concurrency=1 tests/web/
