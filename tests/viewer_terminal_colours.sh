#!/usr/bin/env bash
# orlek-view in a terminal (a tmux pane of 80x25) shows 24-bit art in its own colours, not in
# the nearest of the 16: PabloDraw's colour sequences shown at once and played at a modem's
# speed, a TundraDraw file, and a view scrolled down a row. Each row: name, viewer options, the
# colours the pane must hold in turn (or keys to send between them).
#   tests/viewer_terminal_colours.sh ORLEK_VIEW
set -euo pipefail
viewer=$(realpath "$1")
. "$(dirname "$0")/tmux_pane.sh"
start_tmux

# Colours far from any of the VGA's 16, and a cell of the plain palette beside them.
printf '\e[1;201;123;45t\e[0;12;34;56tWarm\e[0m \e[1;32mplain\e[0m\r\n' >"$work/pablo.ans"
# 26 rows of one letter: the last in a colour of its own whose nearest of the 16 is the other
# rows' one, so that scrolling down a row changes nothing on the text screen but that colour.
{
    for _ in $(seq 25); do printf '\e[1;201;123;45tA\r\n'; done
    printf '\e[1;200;120;40tA'
} >"$work/scroll.ans"
# TUNDRA24: "Tn" in a text colour and a background of their own, then "d" in a new text colour.
printf '\x18TUNDRA24\x06T\0\xc9\x7b\x2d\0\x0c\x22\x38n\x02d\0\x33\x99\xfe' >"$work/tundra.tnd"

want_warm='38;2;201;123;45 48;2;12;34;56'
cases=(
    "pablo|pablo.ans|$want_warm 38;2;85;255;85"
    "pablo_played|--baud 57600 pablo.ans|$want_warm"
    "tundra|tundra.tnd|$want_warm 38;2;51;153;254"
    "scrolled|scroll.ans|38;2;201;123;45 key:Down 38;2;200;120;40"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name args colours <<<"$row"
    T new-session -d -s "$name" -x 80 -y 25 \
        "cd '$work' && '$viewer' --terminal $args 2>/dev/null; echo \$? >$name.code; sleep 60"
    end=$((SECONDS + 60))
    for colour in $colours; do
        if [ "${colour#key:}" != "$colour" ]; then
            T send-keys -t "$name" "${colour#key:}"
            continue
        fi
        until T capture-pane -e -p -t "$name" | grep -q "${colour//;/\\;}"; do
            [ $SECONDS -lt $end ] || {
                echo "$name: the pane has no cell of colour $colour; it holds"
                T capture-pane -e -p -t "$name" | head -n 3 | cat -v
                exit 1
            }
            sleep 0.05
        done
    done
    T send-keys -t "$name" Escape
    wait_exit_code "$name" 0 "Esc did not end it"
    T kill-session -t "$name"
    echo "$name: shows its own colours"
done
