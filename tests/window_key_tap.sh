#!/usr/bin/env bash
# Real X key taps in the window, under Xvfb (xdotool), against the polling probe:
#   repeat  a 100 ms tap just before a long delay (a notice's two seconds, taken in one call)
#           types once: the release is seen when it comes, so the typematic repeat does not
#           run on for the whole step;
#   tap     a 30 ms tap is still down 150 ms later, when a menu would look at port 0x60, and
#           released by 250 ms;
#   moving  a key pressed while the window presents a picture that changes all over at every
#           frame is seen (the window does not watch the X connection while the server reads
#           such a frame, but takes what came after it).
#   tests/window_key_tap.sh BUILD_DIR repeat|tap|moving
set -euo pipefail
build=$(cd "$1" && pwd)
mode=$2
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }
command -v xdotool >/dev/null || { echo "SKIP: no xdotool"; exit 77; }
case $mode in
    repeat) tap=0.1 want="^typed during the delay: 0$" ;;
    # 31 is the make code of S, 159 its break code.
    tap) tap=0.03 want="^port 150 ms after the key: 31, 250 ms after: 159$" ;;
    moving) tap=0.3 want="^Esc during the moving picture$" ;;
    *) echo "unknown mode $mode"; exit 2 ;;
esac

work=$(mktemp -d)
. "$(dirname "$0")/xvfb.sh"
start_xvfb 1024x768x24
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=:$n

ORLEK_FRONTEND=window "$build/orlek_polling_probe" "$mode" >"$work/out" 2>&1 &
probe=$!
wait_for_window || { echo "no window appeared"; cat "$work/out"; exit 1; }
xdotool windowfocus --sync "$window" 2>/dev/null || true
key=s
if [ "$mode" = moving ]; then key=Escape; sleep 1; fi
xdotool keydown $key
sleep $tap
xdotool keyup $key
wait $probe || { echo "the probe failed with $?"; cat "$work/out"; exit 1; }
cat "$work/out"
grep -q "$want" "$work/out"
