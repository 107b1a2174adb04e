# Sourced by the scripts that need an X server: start_xvfb starts a private Xvfb and sets $n to
# its display number and $xvfb to its pid. The server picks a free number itself (-displayfd):
# scripts that probe for a free number race each other when CTest runs them in parallel, and a
# run that shares another script's server dies when that script stops it.
#   start_xvfb WIDTHxHEIGHTxDEPTH
start_xvfb() {
    local ready
    ready=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$ready" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 200); do
        [ "$(wc -l <"$ready")" -ge 1 ] && break
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.05
    done
    n=$(tr -dc 0-9 <"$ready")
    rm -f "$ready"
    [ -n "$n" ] || { echo "Xvfb did not start" >&2; return 1; }
}

# Sets $window to the first visible window on the display, waiting up to 10 s; returns 1 when
# none appeared.
wait_for_window() {
    window=
    for _ in $(seq 200); do
        window=$(xdotool search --onlyvisible --name . 2>/dev/null | head -1) && [ -n "$window" ] && return 0
        sleep 0.05
    done
    return 1
}
