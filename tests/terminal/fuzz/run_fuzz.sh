#!/bin/sh
# Runs one fuzz target for a bounded time over a scratch copy of the seed inputs.
# usage: run_fuzz.sh <fuzz binary> <seconds> <seed folder> <work folder>
# A crash leaves its input in <work folder>/crash-*: copy it into tests/terminal/fuzz/regressions/
# so test_terminal_fuzzcases replays it in every build.
set -eu
binary=$1; seconds=$2; seeds=$3; work=$4
rm -rf "$work"; mkdir -p "$work/corpus"
cp "$seeds"/* "$work/corpus/" 2>/dev/null || true
exec "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work/" "$work/corpus"
