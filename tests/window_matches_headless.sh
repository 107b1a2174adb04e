#!/usr/bin/env bash
# A window run under Xvfb shows what a headless run shows: the same script, the same clock, and
# the shots of both frontends are the same to the byte (machine time decides everything the
# program does; the window only follows the wall clock with it).
#   tests/window_matches_headless.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }

work=$(mktemp -d)
. "$(dirname "$0")/xvfb.sh"
start_xvfb 1024x768x24
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT

cat > "$work/script" <<'SCRIPT'
wait 2500
key Space
wait keys
shot menu
key Down Down
wait 400
shot moved
key Esc
wait keys
shot dialog
key Left Enter
wait 1500
key Esc
SCRIPT

run() {  # FRONTEND SHOTDIR
    mkdir -p "$work/$2"
    (cd "$work/$2" && ln -sf "$build/orlek#2.dat" . &&
        DISPLAY=:$n ORLEK_FRONTEND=$1 ORLEK_SCRIPT="$work/script" ORLEK_SHOTS=. \
            ORLEK_CLOCK=09:30:00 "$build/orlek2" >stdout 2>stderr) || {
        echo "$1 run failed with $?:"; cat "$work/$2/stderr"; exit 1; }
}
run headless headless
run window window
for shot in menu moved dialog; do
    for ext in screen txt png; do
        cmp "$work/headless/$shot.$ext" "$work/window/$shot.$ext" ||
            { echo "the window's $shot.$ext differs from the headless one"; exit 1; }
    done
done
cmp "$work/headless/stdout" "$work/window/stdout" || { echo "the closing output differs"; exit 1; }
echo "window and headless shots agree"
