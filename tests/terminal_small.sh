#!/usr/bin/env bash
# A terminal smaller than 80x25 shows the notice to enlarge it, whole, in as many words as fit:
# in tmux panes of several sizes, down to one cell.
#   tests/terminal_small.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
command -v tmux >/dev/null || { echo "SKIP: no tmux (tools/install-deps.sh installs it)"; exit 77; }

work=$(mktemp -d)
sock="$work/tmux.sock"
T() { tmux -S "$sock" -f /dev/null "$@"; }
trap 'T kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
ln -s "$build/orlek#2.dat" "$work/"
# A session that outlives the others, so that the server never exits between two of them.
T new-session -d -s keep "sleep 600"

# SIZE and a line the pane must show, exactly (blanks around it aside).
cases=("79x25|Please enlarge it to at least 80x25."
       "20x10|20x10. Please"
       "20x2|20x2: enlarge it to"
       "6x1|80x25"
       "1x1|!")
for c in "${cases[@]}"; do
    size=${c%%|*} want=${c#*|}
    name=s$size
    T new-session -d -s "$name" -x "${size%x*}" -y "${size#*x}" \
        "cd '$work' && ORLEK_FRONTEND=terminal '$build/orlek2' 2>/dev/null; sleep 60"
    end=$((SECONDS + 60))
    until T capture-pane -p -t "$name" | sed 's/^ *//; s/ *$//' | grep -qxF -- "$want"; do
        [ $SECONDS -lt $end ] || { echo "$size: no line '$want' in:"; T capture-pane -p -t "$name"; exit 1; }
        sleep 0.05
    done
    T kill-session -t "$name"
    echo "$size: shows '$want'"
done
