#!/usr/bin/env bash
# What the window shows under Xvfb is what the machine drew: a gallery picture (a frame that
# goes to the X server through shared memory), read back from the server, equals the 960x720
# shot F12 writes beside it, pixel for pixel.
#   tests/window_shows_the_picture.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }
. "$(dirname "$0")/window_run.sh"
# The intro, the menu, the gallery, its first picture.
start_window_run "$build" $'wait 2500\nkey Space\nwait keys\nkey Down Down Down Down Enter\nwait 3000\nkey Enter\n'

# F12 until a shot shows the picture (640x480) standing still, then the window against it.
last=
for i in $(seq -w 1 60); do
    sleep 0.5
    xdotool key F12
    shot=$work/orlek2-00$i.png
    for _ in $(seq 200); do png_complete "${shot%.png}-4x3.png" && break; sleep 0.05; done
    png_complete "${shot%.png}-4x3.png" || { echo "F12 wrote no orlek2-00$i-4x3.png"; cat "$work/err"; exit 1; }
    [[ $(png_size "$shot") == 640x480 ]] || continue
    if [[ -n $last ]] && cmp -s "$last" "$shot"; then
        "$build/orlek_window_grab" "$window" "${shot%.png}-4x3.png" && { echo "the window shows the picture"; exit 0; }
        exit 1
    fi
    last=$shot
done
echo "no still picture within 30 s"
exit 1
