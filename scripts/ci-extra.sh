#!/usr/bin/env bash
# The long checks that follow the test suite in CI (scripts/test.sh calls this at its end):
# the whole suite again under AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer; 200 SIGKILLs of the game while it saves; every libFuzzer target for about
# a minute; a 40-level soak and the fault runs of the real binary; the browser build and its
# tests in headless Chromium. Expects build/ from
# scripts/test.sh. Set CI_EXTRA=0 to skip all of it.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${CI_EXTRA:-1}" = 0 ] && { echo "ci-extra: skipped (CI_EXTRA=0)"; exit 0; }

step() { echo; echo "== ci-extra: $1 ($(date -u +%H:%M:%S))"; }

step "sanitizers"
bash scripts/sanitize.sh

step "crash safety: 200 kills"
TH_CRASH_KILLS="${TH_CRASH_KILLS:-200}" build/th_tests --gtest_filter='CrashSafety*'

step "fuzzing"
FUZZ_SECONDS="${FUZZ_SECONDS:-60}" bash scripts/fuzz.sh

step "soak: 40 levels"
python3 tests/soak/soak.py --binary build/timber-haul --levels "${SOAK_LEVELS:-40}" --seed "${SOAK_SEED:-1}"

step "faults while playing"
bash tests/faults/run.sh build/timber-haul

# The browser build (libraries from Debian's sources, about 6 minutes the first time, kept
# in build-web/deps/ after) and its tests in headless Chromium. CI_WEB=0 skips them.
if [ "${CI_WEB:-1}" != 0 ]; then
    step "browser build and tests"
    bash tests/web/run.sh
fi

echo; echo "ci-extra: all green ($(date -u +%H:%M:%S))"
