#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each on its seed corpus for a bounded
# time (FUZZ_SECONDS, default 60). Fails on any crash, leak or sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-60}"
build="${FUZZ_BUILD_DIR:-build-fuzz}"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DTH_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=$(cd fuzz && ls *Fuzz.cpp | sed 's/\.cpp$//')
cmake --build "$build" --target $targets
for t in $targets; do
  name=$(echo "$t" | sed 's/Fuzz$//' | tr 'A-Z' 'a-z')
  seeds="fuzz/corpus/$name"
  work=$(mktemp -d)
  echo "fuzz: $t for ${seconds}s"
  "$build/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/$t-" "$work" "$seeds" 2>"$build/$t.log" \
    || { tail -n 40 "$build/$t.log"; echo "fuzz: $t failed"; exit 1; }
  grep -E '^stat::number_of_executed_units' "$build/$t.log" || true
  rm -rf "$work"
done
