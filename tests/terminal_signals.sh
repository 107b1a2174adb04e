#!/usr/bin/env bash
# The terminal frontend ends cleanly whatever signal ends the run: Ctrl+C, Ctrl+\ (typed, and
# inside a paste), each signal that asks a program to end by name, and a crash signal, each in a
# detached tmux session while the intro shows and its title tune plays into a recording. The exit
# code is 128 + the signal (the crash: the shell's report of it); the terminal's settings,
# alternate screen and cursor are as before; the run's temporary folder is gone and the
# recording's header says what it holds. Ctrl+Z in a job-control shell gives the terminal back
# while the run is stopped, and fg takes it again and redraws.
#   tests/terminal_signals.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
command -v tmux >/dev/null || { echo "SKIP: no tmux (tools/install-deps.sh installs it)"; exit 77; }

work=$(mktemp -d)
sock="$work/tmux.sock"
T() { tmux -S "$sock" -f /dev/null "$@"; }
trap 'T kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
ln -s "$build/orlek#2.dat" "$work/"

# The little-endian 32-bit word at OFFSET of FILE.
word() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }

check() {  # HOW EXPECTED_CODE
    local dir="$work/$1"
    mkdir -p "$dir/tmp"
    cat > "$dir/run" <<RUN
cd "$work"
stty -g > "$dir/before"
sh -c 'echo \$\$ > "$dir/pid"; exec env ORLEK_FRONTEND=terminal TMPDIR="$dir/tmp" ORLEK_AUDIO="$dir/audio.wav" "$build/orlek2" 2>"$dir/stderr"'
echo \$? > "$dir/code"
tmux display-message -p '#{alternate_on} #{cursor_flag}' > "$dir/modes"
stty -g > "$dir/after"
RUN
    # Ctrl+C and Ctrl+\ reach the whole foreground group: only the magazine may take them.
    T new-session -d -s "$1" -x 100 -y 30 "trap '' INT QUIT; sh '$dir/run'; sleep 60"
    # The intro's half blocks show: the screen is the program's.
    local end=$((SECONDS + 60))
    until T capture-pane -p -t "$1" | grep -q '▀'; do
        [ $SECONDS -lt $end ] || { echo "$1: the intro never showed"; exit 1; }
        sleep 0.05
    done
    case $1 in
        ctrl-c) T send-keys -t "$1" C-c ;;
        ctrl-backslash) T send-keys -t "$1" 'C-\' ;;
        paste-with-ctrl-backslash)
            T set-buffer "$(printf 'abcdefghijklmnopqrstuvwxyz\034abcdefghijklmnopqrstuvwxyz')"
            T paste-buffer -t "$1" ;;
        *) kill -"${1^^}" "$(cat "$dir/pid")" ;;
    esac
    end=$((SECONDS + 60))
    until [ -s "$dir/after" ]; do
        [ $SECONDS -lt $end ] || { echo "$1: the run did not end"; exit 1; }
        sleep 0.05
    done
    [ "$(cat "$dir/code")" = "$2" ] || { echo "$1: exit code $(cat "$dir/code"), not $2"; exit 1; }
    cmp -s "$dir/before" "$dir/after" || { echo "$1: the terminal's settings were not restored"; exit 1; }
    [ "$(cat "$dir/modes")" = "0 1" ] ||
        { echo "$1: alternate screen and cursor '$(cat "$dir/modes")', not '0 1'"; exit 1; }
    [ -z "$(ls -A "$dir/tmp")" ] || { echo "$1: left in TMPDIR: $(ls -A "$dir/tmp")"; exit 1; }
    local size
    size=$(stat -c %s "$dir/audio.wav")
    [ "$size" -gt 44 ] && [ "$(word "$dir/audio.wav" 40)" = $((size - 44)) ] &&
        [ "$(word "$dir/audio.wav" 4)" = $((size - 8)) ] ||
        { echo "$1: the recording's header does not say its $size bytes"; exit 1; }
    T kill-session -t "$1"
    echo "$1: exit code $2, terminal restored, nothing left, recording whole"
}

# Polls for up to 20 s until COMMAND succeeds.
poll() {
    local end=$((SECONDS + 60))
    until "$@"; do
        [ $SECONDS -lt $end ] || { echo "gave up waiting for: $*"; exit 1; }
        sleep 0.05
    done
}
alternate() { [ "$(T display-message -p -t tstp '#{alternate_on}')" = "$1" ]; }
shows_blocks() { T capture-pane -p -t tstp | grep -q '▀'; }

suspend_and_resume() {
    local dir="$work/tstp"
    mkdir -p "$dir"
    T new-session -d -s tstp -x 100 -y 30 "env PS1='$ ' bash --norc --noprofile -i"
    T send-keys -t tstp "cd '$work'; stty -g > '$dir/before'; ORLEK_FRONTEND=terminal '$build/orlek2' 2>'$dir/stderr'" Enter
    poll shows_blocks
    T send-keys -t tstp C-z
    poll alternate 0
    T send-keys -t tstp "stty -g > '$dir/stopped'; fg" Enter
    poll alternate 1
    # The alternate screen starts empty: the blocks show only if the resume redrew everything.
    poll shows_blocks
    T send-keys -t tstp C-c
    poll alternate 0
    T send-keys -t tstp "stty -g > '$dir/after'" Enter
    poll test -s "$dir/after"
    cmp -s "$dir/before" "$dir/stopped" || { echo "tstp: the terminal's settings were not given back"; exit 1; }
    cmp -s "$dir/before" "$dir/after" || { echo "tstp: the terminal's settings were not restored"; exit 1; }
    [ "$(T display-message -p -t tstp '#{cursor_flag}')" = 1 ] || { echo "tstp: the cursor stays hidden"; exit 1; }
    T kill-session -t tstp
    echo "tstp: suspended and resumed, terminal restored"
}

# A pane whose terminal takes no output (its tmux server stopped) and a SIGTERM: the run ends at
# once all the same, and the screen mode, cursor and settings come back once the terminal takes
# output again.
frozen_then_terminated() {
    local dir="$work/frozen"
    mkdir -p "$dir/tmp"
    cat > "$dir/run" <<RUN
cd "$work"
stty -g > "$dir/before"
sh -c 'echo \$\$ > "$dir/pid"; exec env ORLEK_FRONTEND=terminal TMPDIR="$dir/tmp" "$build/orlek2" 2>"$dir/stderr"'
echo \$? > "$dir/code"
stty -g > "$dir/after"
RUN
    T new-session -d -s frozen -x 100 -y 30 "sh '$dir/run'; sleep 60"
    poll T_shows frozen
    local server
    server=$(T display-message -p '#{pid}')
    kill -STOP "$server"
    # The intro's frames fill what the terminal can hold in well under a second.
    sleep 1
    local magazine
    magazine=$(cat "$dir/pid")
    kill -TERM "$magazine"
    local end=$((SECONDS + 60))
    while kill -0 "$magazine" 2>/dev/null; do
        [ $SECONDS -lt $end ] || { kill -CONT "$server"; echo "frozen: the run did not end"; exit 1; }
        sleep 0.05
    done
    kill -CONT "$server"
    poll test -s "$dir/after"
    poll mode_of frozen alternate_on 0
    [ "$(cat "$dir/code")" = 143 ] || { echo "frozen: exit code $(cat "$dir/code"), not 143"; exit 1; }
    [ "$(mode_of frozen cursor_flag 1 && echo 1)" = 1 ] || { echo "frozen: the cursor stays hidden"; exit 1; }
    cmp -s "$dir/before" "$dir/after" || { echo "frozen: the terminal's settings were not restored"; exit 1; }
    [ -z "$(ls -A "$dir/tmp")" ] || { echo "frozen: left in TMPDIR: $(ls -A "$dir/tmp")"; exit 1; }
    T kill-session -t frozen
    echo "frozen: ended at once on SIGTERM, terminal restored once it took output again"
}
T_shows() { T capture-pane -p -t "$1" | grep -q '▀'; }
mode_of() { [ "$(T display-message -p -t "$1" "#{$2}")" = "$3" ]; }

check ctrl-c 130
check ctrl-backslash 131
check paste-with-ctrl-backslash 131
for sig in hup:129 int:130 quit:131 usr1:138 usr2:140 pipe:141 alrm:142 term:143 segv:139; do
    check "${sig%:*}" "${sig#*:}"
done
suspend_and_resume
frozen_then_terminated
