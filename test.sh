#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (headless).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh --test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
export QT_QPA_PLATFORM=offscreen
# The terminal frame parsers under libFuzzer, for a bounded time (clang build of those targets only).
tests/terminal/fuzz/fuzz_all.sh "${CHRONEX_FUZZ_SECONDS:-20}" build-fuzz
ctest --test-dir build --output-on-failure -j "$(nproc)" "$@"
