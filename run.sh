#!/usr/bin/env bash
# Builds the magazine (Release) and starts it with build/ as the current directory.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
cd build
exec ./orlek2 "$@"
