#!/usr/bin/env bash
# orlek-view stopped by a signal while it makes its files: an ending signal exits with
# 128 + the signal, a crash dies of it; either way neither the outputs nor their
# `.orlek-view-part` files are left behind. The signal is sent once the parts are there, that
# is while the picture is being made (a large BIN of noise takes seconds). Last, a signal while
# the files are read, and --info into a pipe nobody reads.
#   tests/viewer_signals.sh ORLEK_VIEW
set -euo pipefail
viewer=$(realpath "$1")
work=$(mktemp -d)
run=
trap '[ -z "$run" ] || kill -KILL "$run" 2>/dev/null || true; rm -rf "$work"' EXIT
ulimit -c 0  # a crash leaves no core file among the outputs
head -c 8000000 /dev/urandom >"$work/noise.bin"
mkdir "$work/pngs"

# signal | the part that shows the outputs are being made | the outputs
cases=()
for sig in HUP INT QUIT TERM USR1 USR2 ALRM PIPE; do
    cases+=("$sig|out.png|--png out.png --txt out.txt --bin out.bin")
done
cases+=("INT|out.png|--gif out.gif --wav out.wav --png out.png")
for sig in SEGV BUS FPE ILL ABRT; do
    cases+=("$sig|out.png|--png out.png --txt out.txt --bin out.bin --wav out.wav")
    cases+=("$sig|out.png|--gif out.gif --wav out.wav --png out.png")
done
cases+=("TERM|pngs/noise.bin.png|--png-dir pngs" "SEGV|pngs/noise.bin.png|--png-dir pngs")

for c in "${cases[@]}"; do
    IFS='|' read -r sig part outputs <<<"$c"
    # shellcheck disable=SC2086 # the outputs are words
    (cd "$work" && exec "$viewer" $outputs noise.bin 2>"$work/err") &
    run=$!
    for _ in $(seq 1000); do
        [ -e "$work/$part.orlek-view-part" ] && break
        sleep 0.01
    done
    code=0
    if ! kill -s "$sig" "$run" 2>/dev/null; then
        wait "$run" || code=$?
        echo "$sig, $outputs: the viewer ended with exit code $code before the signal was sent"
        cat "$work/err"
        exit 1
    fi
    wait "$run" || code=$?
    run=
    want=$((128 + $(kill -l "$sig")))
    [ "$code" = "$want" ] || {
        echo "$sig, $outputs: exit code $code, not $want"
        cat "$work/err"
        exit 1
    }
    left=$(cd "$work" && find . -mindepth 1 -not -path ./noise.bin -not -path ./err \
        -not -path ./pngs)
    [ -z "$left" ] || { echo "$sig, $outputs: left $left"; exit 1; }
    echo "$sig, $outputs: exit code $code, nothing left"
done

# A signal while the files are still being read (standard input, held open until the signal
# is sent once the viewer catches INT) ends the run with it, not with an abort.
mkfifo "$work/in"
exec 5<>"$work/in"
(cd "$work" && exec "$viewer" --info --txt out.txt - <"$work/in" 5<&- >/dev/null 2>"$work/err") &
run=$!
for _ in $(seq 1000); do
    caught=$(awk '/^SigCgt:/ { print $2 }' "/proc/$run/status" 2>/dev/null || true)
    [ -n "$caught" ] && (((0x$caught >> ($(kill -l INT) - 1)) & 1)) && break
    sleep 0.01
done
kill -s INT "$run"
printf 'art\r\n' >&5
exec 5>&-
code=0
wait "$run" || code=$?
run=
[ "$code" = 130 ] || {
    echo "INT while reading: exit code $code, not 130"
    cat "$work/err"
    exit 1
}
[ ! -e "$work/out.txt" ] || { echo "INT while reading: left out.txt"; exit 1; }
echo "INT while reading: exit code $code, nothing left"

# --info into a pipe that nobody reads: the PIPE signal ends it with 141.
exec 5<>"$work/in"
exec 6>"$work/in"
exec 5<&-
code=0
(cd "$work" && exec "$viewer" --info noise.bin >&6 6>&- 2>"$work/err") || code=$?
exec 6>&-
[ "$code" = 141 ] || {
    echo "--info into a closed pipe: exit code $code, not 141"
    cat "$work/err"
    exit 1
}
echo "--info into a closed pipe: exit code $code"
