#!/usr/bin/env bash
# Polling loops end at the same machine time in a window under Xvfb as headless: the retrace
# loop at the retrace's first microsecond, the key loops at the script's Esc.
#   tests/window_polls.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }

work=$(mktemp -d)
. "$(dirname "$0")/xvfb.sh"
start_xvfb 1024x768x24
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT

printf 'wait 1500\nkey Esc\n' > "$work/script"
for how in port bios; do
    for frontend in headless window; do
        DISPLAY=:$n ORLEK_FRONTEND=$frontend ORLEK_SCRIPT="$work/script" ORLEK_SHOTS="$work" \
            "$build/orlek_polling_probe" $how > "$work/$frontend" 2>"$work/err" ||
            { echo "$frontend $how run failed with $?:"; cat "$work/err"; exit 1; }
    done
    cat "$work/headless"
    grep -q "^retrace at 13093 us, Esc at 1500000 us" "$work/headless" ||
        { echo "headless $how: loops ended at the wrong time"; exit 1; }
    cmp "$work/headless" "$work/window" ||
        { echo "window $how: $(cat "$work/window")"; exit 1; }
done
echo "window and headless polling loops end alike"
