#!/usr/bin/env bash
# Every CTest name says what it tests and is the same from run to run: no parameter bytes
# ("24-byte object <...>"), no "GetParam() =", no bare case numbers ("Suite/Test/3").
#   tests/ctest_names.sh BUILD_DIR
set -euo pipefail
names=$(ctest --test-dir "$1" -N | sed -n 's/^ *Test *#[0-9]*: //p')
[ -n "$names" ] || { echo "no tests listed"; exit 1; }
bad=$(grep -E 'object <|GetParam|/[0-9]+$' <<<"$names" || true)
[ -z "$bad" ] || { echo "unreadable or unstable test names:"; echo "$bad"; exit 1; }
echo "$(wc -l <<<"$names") test names, all readable"
