# Sourced by the scripts that run a program in a tmux pane. start_tmux skips the script (exit 77)
# without tmux, makes a scratch folder $work and starts a tmux server of the script's own on a
# socket in it (CTest runs these scripts in parallel), kept up by a session of its own; both go
# when the script ends. T runs tmux on that server.
#   start_tmux
#   wait_exit_code NAME WANT WHY
start_tmux() {
    command -v tmux >/dev/null ||
        { echo "SKIP: no tmux (tools/install-deps.sh installs it)"; exit 77; }
    work=$(mktemp -d)
    sock="$work/tmux.sock"
    trap 'T kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
    T new-session -d -s keep "sleep 600"
}
T() { tmux -S "$sock" -f /dev/null "$@"; }

# Waits until pane NAME has written its program's exit code to $work/NAME.code, at most until
# $SECONDS reaches $end (else fails with "NAME: WHY"), sets $code to it and fails unless it is WANT.
wait_exit_code() {
    until [ -s "$work/$1.code" ]; do
        [ $SECONDS -lt $end ] || { echo "$1: $3"; exit 1; }
        sleep 0.05
    done
    code=$(cat "$work/$1.code")
    [ "$code" = "$2" ] || { echo "$1: exit code $code, not $2"; exit 1; }
}
