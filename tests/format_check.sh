#!/usr/bin/env bash
# The C++ sources match .clang-format. Lists the files that differ; fix them with
#   clang-format -i FILE...
#   tests/format_check.sh SOURCE_DIR
set -euo pipefail
cd "$1"
command -v clang-format >/dev/null || { echo "SKIP: no clang-format"; exit 77; }
mapfile -t files < <(find src tests tools bench fuzz -name '*.cpp' -o -name '*.h' | sort)
# One run for all files; each difference is reported as "FILE:LINE:COL: error: ...".
if ! report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
    echo "not formatted (clang-format -i):" $(grep -o '^[^: ]*\.\(cpp\|h\):' <<<"$report" | tr -d : | sort -u)
    exit 1
fi
echo "${#files[@]} files formatted"
