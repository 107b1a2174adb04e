#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh --test --web
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORLEK_TESTS=ON -DORLEK_WERROR=ON >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)" "$@"
