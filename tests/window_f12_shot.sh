#!/usr/bin/env bash
# F12 in the window (a real X key under Xvfb, xdotool) writes orlek2-0001.png, the picture as
# the machine draws it, and beside it orlek2-0001-4x3.png at 960x720, as the window shows it;
# a second F12 takes the next number.
#   tests/window_f12_shot.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }
. "$(dirname "$0")/window_run.sh"
start_window_run "$build"

shoot() {
    xdotool key F12
    for _ in $(seq 200); do
        png_complete "$work/orlek2-$1-4x3.png" && break
        sleep 0.05
    done
    [[ -s $work/orlek2-$1.png ]] || { echo "no orlek2-$1.png"; ls "$work"; exit 1; }
    [[ -s $work/orlek2-$1-4x3.png ]] || { echo "no orlek2-$1-4x3.png"; ls "$work"; exit 1; }
    local native wide
    native=$(png_size "$work/orlek2-$1.png")
    wide=$(png_size "$work/orlek2-$1-4x3.png")
    case $native in
        720x400 | 640x480 | 320x200 | 640x400) ;;
        *) echo "orlek2-$1.png is $native, not a picture of the machine"; exit 1 ;;
    esac
    [[ $wide == 960x720 ]] || { echo "orlek2-$1-4x3.png is $wide, not 960x720"; exit 1; }
    echo "F12: orlek2-$1.png $native, orlek2-$1-4x3.png $wide"
}
shoot 0001
shoot 0002
kill -TERM "$run"
code=0
wait "$run" || code=$?
run=
[[ $code == 143 ]] || { echo "the run ended with $code after SIGTERM, not 143"; cat "$work/err"; exit 1; }
