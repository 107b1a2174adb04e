#!/usr/bin/env bash
# Builds everything with ASan and UBSan (ORLEK_SANITIZE=ON) in build-sanitize/ and runs every
# test through CTest there. Arguments go to ctest (-R PATTERN, ...).
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh --test
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORLEK_SANITIZE=ON -DORLEK_TESTS=ON >/dev/null
cmake --build build-sanitize -j"$(nproc)"
# SDL's D-Bus and X11 start-up keeps allocations until the process ends; they are not ours.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)" "$@"
