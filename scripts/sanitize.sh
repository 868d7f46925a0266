#!/usr/bin/env bash
# Builds the game and its tests with AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer in build-asan (a Debug build, so the assert()s of header libraries such as
# GLM and Dear ImGui run too) and runs the whole test suite there. Every sanitizer report
# fails the run, including those of the game binary that scenario tests start themselves:
# reports go to files under build-asan/sanitizer-reports, and any file there is a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${SANITIZE_BUILD_DIR:-build-asan}"
jobs="${SANITIZE_JOBS:-$(nproc)}"
# Warnings are checked by the normal build; GCC warns falsely (maybe-uninitialized) under ASan.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTH_SANITIZE=ON -DTH_WERROR=OFF >/dev/null
cmake --build "$build" -j "${BUILD_JOBS:-$(nproc)}"

reports="$PWD/$build/sanitizer-reports"
rm -rf "$reports" && mkdir -p "$reports"
supp="$PWD/scripts/sanitize.supp"
export ASAN_OPTIONS="log_path=$reports/asan:detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="log_path=$reports/ubsan:print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$supp:print_suppressions=0"
# Mesa's driver is unloaded when the GL context goes, and leaks in an unloaded library
# cannot be matched to the suppressions: keep it loaded for the whole run.
dri=$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -n 1 || true)
if [ -n "$dri" ]; then
  export LD_PRELOAD="$dri${LD_PRELOAD:+:$LD_PRELOAD}"
  export ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0"
fi
# Scenario tests start the sanitized binary many times; give them more time than usual.
status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 900 || status=$?

shopt -s nullglob
found=("$reports"/*)
if ((${#found[@]})); then
  echo "sanitize: ${#found[@]} sanitizer report(s):"
  for f in "${found[@]}"; do echo "== $f"; head -n 60 "$f"; done
  exit 1
fi
if ((status)); then echo "sanitize: tests failed under the sanitizers"; exit "$status"; fi
echo "sanitize: all tests passed with no sanitizer report"
