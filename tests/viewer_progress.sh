#!/usr/bin/env bash
# orlek-view's progress line on a terminal (a tmux pane) is wiped on every way out: done, an
# ending signal and a crash, each sent while the line shows, and a PNG that cannot be written
# whole (a file size limit), whose one line must stay.
#   tests/viewer_progress.sh ORLEK_VIEW
set -euo pipefail
viewer=$(realpath "$1")
. "$(dirname "$0")/tmux_pane.sh"
start_tmux
# Large enough for a progress line, and seconds of drawing.
head -c 8000000 /dev/urandom >"$work/noise.bin"

# name | the signal sent while the line shows (none: left to end) | the exit code | the shell's
# limits | what the pane shows at the end
cases=(
    "done||0||"
    "interrupted|INT|130||"
    "crashed|SEGV|139||"
    "failed||1|trap '' XFSZ; ulimit -f 2000|orlek-view: failed.png: File too large"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name sig want limits shows <<<"$row"
    T new-session -d -s "$name" -x 100 -y 10 \
        "cd '$work' && ulimit -c 0 && ${limits:-true} && { '$viewer' --png $name.png noise.bin & \
echo \$! >$name.pid; wait \$!; echo \$? >$name.code; }; sleep 60"
    end=$((SECONDS + 60))
    until [ -z "$sig" ] || T capture-pane -p -t "$name" | grep -q "noise.bin: drawing"; do
        [ $SECONDS -lt $end ] || { echo "$name: no progress line"; exit 1; }
        sleep 0.05
    done
    [ -z "$sig" ] || kill -s "$sig" "$(cat "$work/$name.pid")"
    wait_exit_code "$name" "$want" "it did not end"
    if T capture-pane -p -t "$name" | grep -q ": drawing" ||
        ! T capture-pane -p -t "$name" | grep -qF "$shows"; then
        echo "$name: the pane still shows"
        T capture-pane -p -t "$name"
        exit 1
    fi
    T kill-session -t "$name"
    echo "$name: exit code $code, the progress line wiped"
done
