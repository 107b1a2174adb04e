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
# A user's build only prints a newer compiler's warnings (./test.sh makes them errors).
configure=(cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORLEK_WERROR=OFF)
build=(cmake --build build -j"$(nproc)")
if [[ ! -x build/orlek2 ]]; then
    # The first build makes every picture, tune and font from its sources: it shows its
    # progress, on stderr, so that stdout stays the magazine's.
    # About 90 s of processor time on a current PC, with room for a slower one.
    cores=$(nproc)
    minutes=$(((150 + 60 * cores - 1) / (60 * cores)))
    unit=minutes
    [[ $minutes == 1 ]] && unit=minute
    echo "run.sh: building, about $minutes $unit the first time (into build/)" >&2
    if ! { "${configure[@]}" && "${build[@]}"; } >&2; then
        echo "run.sh: the build failed" >&2
        exit 1
    fi
else
    log=$(mktemp)
    trap 'rm -f "$log"' EXIT
    if ! { "${configure[@]}" && "${build[@]}"; } >"$log" 2>&1; then
        cat "$log" >&2
        echo "run.sh: the build failed" >&2
        exit 1
    fi
    rm -f "$log"
    trap - EXIT
fi
cd build
exec ./orlek2 "$@"
