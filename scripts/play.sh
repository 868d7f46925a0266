#!/usr/bin/env bash
# Installs the dependencies, builds the game (only the game: tests and benchmarks are
# scripts/test.sh's) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target timber-haul
exec ./build/timber-haul "$@"
