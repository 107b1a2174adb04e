# Sourced by the checks that drive the magazine's window with real X keys: start_window_run
# starts a private Xvfb and the magazine in a window on it, in a folder of its own ($work,
# beside BUILD's orlek#2.dat), typing the key script SCRIPT when one is given, and waits for
# the window; it sets $work, $run (the magazine's pid) and $window, and everything goes when the
# script exits. Its stdout and stderr go to $work/out and $work/err.
#   start_window_run BUILD [SCRIPT]
. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

start_window_run() {
    local build=$1 keys=()
    command -v xdotool >/dev/null || { echo "SKIP: no xdotool"; exit 77; }
    work=$(mktemp -d)
    start_xvfb 1024x768x24
    run=
    trap '[ -z "$run" ] || kill "$run" 2>/dev/null || true; kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
    export DISPLAY=:$n
    ln -s "$build/orlek#2.dat" "$work/"
    if [ $# -ge 2 ]; then
        printf '%s' "$2" >"$work/script"
        keys=(ORLEK_SCRIPT="$work/script")
    fi
    (cd "$work" && exec env ORLEK_FRONTEND=window "${keys[@]}" "$build/orlek2" >"$work/out" 2>"$work/err") &
    run=$!
    wait_for_window || { echo "no window appeared"; cat "$work/err"; exit 1; }
    xdotool windowfocus --sync "$window" 2>/dev/null || true
}

# WIDTHxHEIGHT from a PNG's header.
png_size() {
    local b
    read -r -a b <<<"$(od -An -tu1 -j16 -N8 "$1")"
    echo "$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]))x$(((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]))"
}

# Whether a PNG is written to its end (F12 writes in place): its last chunk, IEND, is there.
png_complete() {
    [[ -s $1 ]] && [[ $(tail -c 8 "$1" | od -An -tx1 | tr -d ' \n') == 49454e44ae426082 ]]
}
