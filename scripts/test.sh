#!/usr/bin/env bash
# Installs the dependencies, builds everything with warnings as errors, runs every test,
# then builds the Debian package, installs it and runs the installed game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTH_WERROR=ON >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
# The whole suite once more in one process, in a random order: state that one test leaves
# behind for another fails here, where ctest's one process per test would hide it.
build/th_tests --gtest_shuffle
bash scripts/package-check.sh
bash scripts/ci-extra.sh
