#!/usr/bin/env bash
# The terminal frontend puts the terminal back whatever ends the run: Ctrl+C, SIGTERM, SIGHUP and
# a crash signal, each in a detached tmux session while the intro shows. The exit code is 128 +
# the signal (the crash: the shell's report of it), and the terminal's settings, alternate screen
# and cursor are as before.
#   tests/terminal_signals.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
command -v tmux >/dev/null || { echo "SKIP: no tmux (tools/install-deps.sh installs it)"; exit 77; }

work=$(mktemp -d)
sock="$work/tmux.sock"
T() { tmux -S "$sock" -f /dev/null "$@"; }
trap 'T kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
ln -s "$build/orlek#2.dat" "$work/"

check() {  # HOW EXPECTED_CODE
    local dir="$work/$1"
    mkdir -p "$dir"
    cat > "$dir/run" <<RUN
cd "$work"
stty -g > "$dir/before"
sh -c 'echo \$\$ > "$dir/pid"; exec env ORLEK_FRONTEND=terminal "$build/orlek2" 2>"$dir/stderr"'
echo \$? > "$dir/code"
tmux display-message -p '#{alternate_on} #{cursor_flag}' > "$dir/modes"
stty -g > "$dir/after"
RUN
    # Ctrl+C reaches the whole foreground group: only the magazine may take it.
    T new-session -d -s "$1" -x 100 -y 30 "trap '' INT; sh '$dir/run'; sleep 60"
    # The intro's half blocks show: the screen is the program's.
    local end=$((SECONDS + 20))
    until T capture-pane -p -t "$1" | grep -q '▀'; do
        [ $SECONDS -lt $end ] || { echo "$1: the intro never showed"; exit 1; }
        sleep 0.05
    done
    case $1 in
        ctrl-c) T send-keys -t "$1" C-c ;;
        *) kill -"${1^^}" "$(cat "$dir/pid")" ;;
    esac
    end=$((SECONDS + 20))
    until [ -s "$dir/after" ]; do
        [ $SECONDS -lt $end ] || { echo "$1: the run did not end"; exit 1; }
        sleep 0.05
    done
    [ "$(cat "$dir/code")" = "$2" ] || { echo "$1: exit code $(cat "$dir/code"), not $2"; exit 1; }
    cmp -s "$dir/before" "$dir/after" || { echo "$1: the terminal's settings were not restored"; exit 1; }
    [ "$(cat "$dir/modes")" = "0 1" ] ||
        { echo "$1: alternate screen and cursor '$(cat "$dir/modes")', not '0 1'"; exit 1; }
    T kill-session -t "$1"
    echo "$1: exit code $2, terminal restored"
}

check ctrl-c 130
check term 143
check hup 129
check segv 139
