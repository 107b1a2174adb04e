#!/usr/bin/env bash
# orlek-view ended by a signal while it draws a PNG: it exits with 128 + the signal and leaves
# neither the PNG nor its `.orlek-view-part` behind. The signal is sent once the part file is
# there, that is while the picture is being made (a large BIN of noise takes seconds).
#   tests/viewer_signals.sh ORLEK_VIEW
set -euo pipefail
viewer=$1
work=$(mktemp -d)
run=
trap '[ -z "$run" ] || kill -KILL "$run" 2>/dev/null || true; rm -rf "$work"' EXIT
head -c 8000000 /dev/urandom >"$work/noise.bin"
for sig in HUP INT QUIT TERM USR1 USR2 ALRM PIPE; do
    (cd "$work" && exec "$viewer" --png out.png --txt out.txt noise.bin 2>"$work/err") &
    run=$!
    for _ in $(seq 400); do
        [ -e "$work/out.png.orlek-view-part" ] && break
        sleep 0.01
    done
    kill -s "$sig" "$run"
    code=0
    wait "$run" || code=$?
    run=
    want=$((128 + $(kill -l "$sig")))
    [ "$code" = "$want" ] || { echo "$sig: exit code $code, not $want"; cat "$work/err"; exit 1; }
    left=$(cd "$work" && ls -A | grep -v -x -e noise.bin -e err || true)
    [ -z "$left" ] || { echo "$sig: left $left"; exit 1; }
    echo "$sig: exit code $code, nothing left"
done
