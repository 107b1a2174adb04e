#!/usr/bin/env bash
# What the window shows under Xvfb is what the machine drew: a gallery picture (a frame that
# goes to the X server through shared memory), read back from the server, equals the 960x720
# shot F12 writes beside it, pixel for pixel.
#   tests/window_shows_the_picture.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }
command -v xdotool >/dev/null || { echo "SKIP: no xdotool"; exit 77; }
work=$(mktemp -d)
. "$(dirname "$0")/xvfb.sh"
start_xvfb 1024x768x24
run=
trap '[ -z "$run" ] || kill "$run" 2>/dev/null || true; kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=:$n
ln -s "$build/orlek#2.dat" "$work/"
# The intro, the menu, the gallery, its first picture.
printf 'wait 2500\nkey Space\nwait keys\nkey Down Down Down Down Enter\nwait 3000\nkey Enter\n' \
    >"$work/script"
(cd "$work" && exec env ORLEK_FRONTEND=window ORLEK_SCRIPT="$work/script" "$build/orlek2" \
    >"$work/out" 2>"$work/err") &
run=$!
wait_for_window || { echo "no window appeared"; cat "$work/err"; exit 1; }
xdotool windowfocus --sync "$window" 2>/dev/null || true

# F12 until a shot shows the picture (640x480) standing still, then the window against it.
# Whether a PNG is written to its end (F12 writes in place): its last chunk, IEND, is there.
complete() { [[ -s $1 ]] && [[ $(tail -c 8 "$1" | od -An -tx1 | tr -d ' \n') == 49454e44ae426082 ]]; }
native_width() { od -An -tu1 -j16 -N4 "$1" | awk '{print ($1 * 16777216) + ($2 * 65536) + ($3 * 256) + $4}'; }
last=
for i in $(seq -w 1 60); do
    sleep 0.5
    xdotool key F12
    shot=$work/orlek2-00$i.png
    for _ in $(seq 200); do complete "${shot%.png}-4x3.png" && break; sleep 0.05; done
    complete "${shot%.png}-4x3.png" || { echo "F12 wrote no orlek2-00$i-4x3.png"; cat "$work/err"; exit 1; }
    [[ $(native_width "$shot") == 640 ]] || continue
    if [[ -n $last ]] && cmp -s "$last" "$shot"; then
        "$build/orlek_window_grab" "$window" "${shot%.png}-4x3.png" && { echo "the window shows the picture"; exit 0; }
        exit 1
    fi
    last=$shot
done
echo "no still picture within 30 s"
exit 1
