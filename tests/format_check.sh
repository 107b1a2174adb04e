#!/usr/bin/env bash
# The C++ sources match .clang-format. Lists the files that differ; fix them with
#   clang-format -i FILE...
#   tests/format_check.sh SOURCE_DIR
set -euo pipefail
cd "$1"
command -v clang-format >/dev/null || { echo "SKIP: no clang-format"; exit 77; }
mapfile -t files < <(find src tests tools bench fuzz -name '*.cpp' -o -name '*.h' | sort)
bad=()
for f in "${files[@]}"; do
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
[ ${#bad[@]} -eq 0 ] || { echo "not formatted (clang-format -i): ${bad[*]}"; exit 1; }
echo "${#files[@]} files formatted"
