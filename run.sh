#!/usr/bin/env bash
# Installs what is missing, builds Chronex and starts it from its program folder (build/bin).
# The first build lays out a new blank database "Chronex.db" there; later builds keep it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
exec build/bin/Chronex
