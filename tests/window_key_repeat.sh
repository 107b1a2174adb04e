#!/usr/bin/env bash
# A key tapped in the window just before a long delay (a notice's two seconds, taken in one
# call) types once: the window sees the release when it comes, not after the delay, so the
# typematic repeat does not run on for the whole step.
#   tests/window_key_repeat.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }
command -v xdotool >/dev/null || { echo "SKIP: no xdotool"; exit 77; }

work=$(mktemp -d)
. "$(dirname "$0")/xvfb.sh"
start_xvfb 1024x768x24
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=:$n

ORLEK_FRONTEND=window "$build/orlek_polling_probe" repeat >"$work/out" 2>&1 &
probe=$!
window=
for _ in $(seq 200); do
    window=$(xdotool search --name . 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.05
done
[ -n "$window" ] || { echo "no window appeared"; cat "$work/out"; exit 1; }
xdotool windowfocus --sync "$window" 2>/dev/null || true
# A tap of 100 ms: the machine's repeat starts only after 500 ms, so a release seen in time
# leaves nothing typed; one seen only after the delay leaves a dozen or more.
xdotool keydown s
sleep 0.1
xdotool keyup s
wait $probe || { echo "the probe failed with $?"; cat "$work/out"; exit 1; }
cat "$work/out"
grep -q "^typed during the delay: 0$" "$work/out"
