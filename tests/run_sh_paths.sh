#!/usr/bin/env bash
# run.sh starts the magazine in build/: relative paths in ORLEK_SCRIPT, ORLEK_SHOTS and
# ORLEK_AUDIO still name the caller's files, absolute ones and unset ones stay as they are, and
# the arguments pass through. Runs a copy of run.sh with stand-ins for the build and the program.
#   tests/run_sh_paths.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
tree=$root/tree caller=$root/caller
mkdir -p "$tree/tools" "$tree/build" "$tree/bin" "$caller"
cp "$source_dir/run.sh" "$tree/"
printf '#!/bin/sh\nexit 0\n' >"$tree/tools/install-deps.sh"
printf '#!/bin/sh\nexit 0\n' >"$tree/bin/cmake"
printf '#!/bin/sh\necho "$PWD|${ORLEK_SCRIPT-unset}|${ORLEK_SHOTS-unset}|${ORLEK_AUDIO-unset}|$*"\n' \
    >"$tree/build/orlek2"
chmod +x "$tree/tools/install-deps.sh" "$tree/bin/cmake" "$tree/build/orlek2"
got=$(cd "$caller" && unset ORLEK_AUDIO &&
    PATH="$tree/bin:$PATH" ORLEK_SCRIPT=keys.txt ORLEK_SHOTS=shots/here "$tree/run.sh" -S x)
want="$tree/build|$caller/keys.txt|$caller/shots/here|unset|-S x"
[[ $got == "$want" ]] || { echo "got  $got"; echo "want $want"; exit 1; }
got=$(cd "$caller" && PATH="$tree/bin:$PATH" ORLEK_SCRIPT=/abs/keys.txt ORLEK_SHOTS= \
    ORLEK_AUDIO=rec.wav "$tree/run.sh")
want="$tree/build|/abs/keys.txt||$caller/rec.wav|"
[[ $got == "$want" ]] || { echo "got  $got"; echo "want $want"; exit 1; }
echo "run.sh keeps the caller's paths"
