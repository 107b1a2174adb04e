#!/usr/bin/env bash
# orlek-view in a terminal (a tmux pane of 80x25) shows the art's letters from its top, in the
# code page of its font, as its own text output has them; Esc ends it with exit code 0.
#   tests/viewer_terminal.sh ORLEK_VIEW
set -euo pipefail
viewer=$(realpath "$1")
. "$(dirname "$0")/tmux_pane.sh"
start_tmux

# A SAUCE record of one row of ANSI art drawn in FONT.
sauce() {
    printf '\032SAUCE00%-35s%-20s%-20s19960101' Art Someone group
    printf '\0\0\0\0\001\001P\0\001\0\0\0\0\0\0\0'
    printf '%s' "$1"
    head -c $((22 - ${#1})) /dev/zero
}
# Colours, a cursor move over a gap, line characters and letters above 127.
art=$'\e[1;33mHello \x82t\xe9 \xe0\xe1\e[0m\r\n\xc9\xcd\xcd\xbb\e[5Cgap\r\n\xc8\xcd\xcd\xbc\r\n'
printf '%s' "$art" >"$work/plain.ans"
{ printf '\x80\xa0\xe0 \xb0\xdb\r\n'; sauce "IBM VGA 866"; } >"$work/cp866.ans"
{ printf '\x80\xa0\xe0 \xb0\xdb\r\n'; sauce "IBM VGA 850"; } >"$work/cp850.ans"

for name in plain cp866 cp850; do
    "$viewer" --txt "$work/$name.txt" "$work/$name.ans"
    rows=$(wc -l <"$work/$name.txt")
    T new-session -d -s "$name" -x 80 -y 25 \
        "cd '$work' && '$viewer' --terminal $name.ans 2>/dev/null; echo \$? >$name.code; sleep 60"
    end=$((SECONDS + 60))
    until T capture-pane -p -t "$name" | head -n "$rows" | sed 's/ *$//' |
        cmp -s - "$work/$name.txt"; do
        [ $SECONDS -lt $end ] || {
            echo "$name: the pane shows"
            T capture-pane -p -t "$name"
            echo "instead of"
            cat "$work/$name.txt"
            exit 1
        }
        sleep 0.05
    done
    T send-keys -t "$name" Escape
    wait_exit_code "$name" 0 "Esc did not end it"
    T kill-session -t "$name"
    echo "$name: shows its letters, Esc ends it with 0"
done
