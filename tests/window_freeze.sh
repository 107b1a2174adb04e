#!/usr/bin/env bash
# A window run never freezes: stopped with SIGSTOP for a second and continued, it goes on and
# ends normally; sent SIGTERM (or SIGINT) while stopped, it ends with 143 (130) as soon as it runs
# again, and leaves no temporary file behind.
#   tests/window_freeze.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }

work=$(mktemp -d)
. "$(dirname "$0")/xvfb.sh"
start_xvfb 1024x768x24
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT

# Through the intro to the menu (once it takes keys), then quit and cut the end scroller short.
cat > "$work/script" <<'SCRIPT'
wait 2500
key Space
wait keys
key Esc
wait keys
key Left Enter
wait 1500
key Esc
SCRIPT

start() {  # NAME: starts a window run in $work/NAME/cwd, sets $pid
    mkdir -p "$work/$1/cwd"
    ln -s "$build/orlek#2.dat" "$work/$1/cwd/"
    (cd "$work/$1/cwd" && DISPLAY=:$n ORLEK_FRONTEND=window ORLEK_SCRIPT="$work/script" \
        ORLEK_AUDIO="$work/$1/audio.wav" ORLEK_SHOTS="$work/$1" \
        exec "$build/orlek2" >"$work/$1/stdout" 2>"$work/$1/stderr") &
    pid=$!
}

finish() {  # PID SECONDS: waits at most SECONDS for PID to end, sets $code
    local i
    for ((i = 0; i < $2 * 10; i++)); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$1" 2>/dev/null; then
        kill -KILL "$1"
        echo "the run was still going after $2 s"
        code=-1
        return
    fi
    code=0
    wait "$1" || code=$?
}

start continued
continued=$pid
start terminated
terminated=$pid
start interrupted
interrupted=$pid
sleep 2
kill -STOP $continued $terminated $interrupted
sleep 1
kill -CONT $continued
kill -TERM $terminated
kill -INT $interrupted
kill -CONT $terminated $interrupted

# The program ends within about 100 ms of running again; the 5 s leave room for a loaded machine
# running the suite in parallel, while a frozen run never ends at all.
for run in terminated:143 interrupted:130; do
    name=${run%:*} want=${run#*:}
    finish "${!name}" 5
    [ "$code" = "$want" ] ||
        { echo "the $name run ended with $code, not $want"; cat "$work/$name/stderr"; exit 1; }
    left=$(ls -A "$work/$name/cwd")
    [ "$left" = "orlek#2.dat" ] || { echo "left behind by the $name run: $left"; exit 1; }
done

finish $continued 40
[ "$code" = 0 ] || { echo "the continued run ended with $code"; cat "$work/continued/stderr"; exit 1; }
grep -q "Thanx to all writers" "$work/continued/stdout" ||
    { echo "no closing message after the stall:"; cat "$work/continued/stdout"; exit 1; }
left=$(ls -A "$work/continued/cwd")
[ "$left" = "orlek#2.dat" ] || { echo "left behind after the run: $left"; exit 1; }
echo "stalled runs continue, and end on SIGTERM and SIGINT"
