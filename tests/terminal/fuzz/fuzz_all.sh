#!/bin/sh
# Builds the terminal fuzz targets with clang and runs each for a bounded time.
# usage: tests/terminal/fuzz/fuzz_all.sh [seconds per target] [build folder]
# Needs the Debian packages clang and libclang-rt-14-dev.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../../.." && pwd)
seconds=${1:-60}
build=${2:-$source_dir/build-fuzz}
CXX=clang++ CC=clang cmake -S "$source_dir" -B "$build" -G Ninja -DCHRONEX_FUZZ=ON \
    -DCHRONEX_FUZZ_SECONDS="$seconds" >/dev/null
ninja -C "$build" fuzz_terminal_frame_parsers fuzz_terminal_peer_server
ctest --test-dir "$build" -R '^fuzz_terminal_' --output-on-failure
