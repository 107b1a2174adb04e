#!/usr/bin/env bash
# Builds the magazine (Release) and starts it with build/ as the current directory.
set -euo pipefail
# The magazine runs in build/, so paths given relative to where the caller stands are made
# whole first: ORLEK_SCRIPT=my.txt ./run.sh reads ./my.txt, not build/my.txt.
for var in ORLEK_SCRIPT ORLEK_SHOTS ORLEK_AUDIO; do
    value=${!var-}
    if [[ -n $value && $value != /* ]]; then export "$var=$PWD/$value"; fi
done
cd "$(dirname "$0")"
tools/install-deps.sh
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build -j"$(nproc)"; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "run.sh: the build failed" >&2
    exit 1
fi
rm -f "$log"
trap - EXIT
cd build
exec ./orlek2 "$@"
