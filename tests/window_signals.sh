#!/usr/bin/env bash
# A window run ends cleanly whatever ends it while a gallery picture shows (its GIF copied out,
# the title tune playing into a recording): each signal that asks a program to end, by name, with
# 128 + the signal; a crash signal with the shell's report of it; the window destroyed from
# outside as a close, with 0. Each leaves nothing in its folder or its TMPDIR, and a recording
# whose header says what it holds.
#   tests/window_signals.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }
command -v xdotool >/dev/null || { echo "SKIP: no xdotool (tools/install-deps.sh installs it)"; exit 77; }

work=$(mktemp -d)
. "$(dirname "$0")/xvfb.sh"
start_xvfb 1024x768x24
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT

# To the gallery's first picture, a shot once it shows, then a long look at it.
cat > "$work/script" <<'SCRIPT'
wait 2500
key Space
wait 6500
key Down Down Down Down Enter
wait 3000
key Enter
wait 4000
shot picture
wait 600000
SCRIPT

# The little-endian 32-bit word at OFFSET of FILE.
word() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }

cases=(hup:129 int:130 quit:131 usr1:138 usr2:140 pipe:141 alrm:142 term:143 segv:139 windowclose:0)
declare -A pid
for c in "${cases[@]}"; do
    name=${c%:*}
    mkdir -p "$work/$name/cwd" "$work/$name/tmp"
    ln -s "$build/orlek#2.dat" "$work/$name/cwd/"
    (cd "$work/$name/cwd" && DISPLAY=:$n ORLEK_FRONTEND=window ORLEK_SCRIPT="$work/script" \
        ORLEK_AUDIO="$work/$name/audio.wav" ORLEK_SHOTS="$work/$name" TMPDIR="$work/$name/tmp" \
        exec "$build/orlek2" >"$work/$name/stdout" 2>"$work/$name/stderr") &
    pid[$name]=$!
done

# Waits up to SECONDS for COMMAND to succeed.
poll() {
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -lt $end ] || return 1
        sleep 0.1
    done
}
shows_picture() { [ -s "$work/$1/picture.screen" ]; }
ended() { ! kill -0 "$1" 2>/dev/null; }

for c in "${cases[@]}"; do
    name=${c%:*}
    poll 90 shows_picture "$name" || { echo "$name: the picture never showed"; cat "$work/$name/stderr"; exit 1; }
    [ -n "$(ls -A "$work/$name/tmp"/*/ 2>/dev/null)" ] ||
        { echo "$name: no copied-out picture while it shows: the case tests nothing"; exit 1; }
    if [ "$name" = windowclose ]; then
        window=$(DISPLAY=:$n xdotool search --pid "${pid[$name]}" | head -1)
        DISPLAY=:$n xdotool windowclose "$window"
    else
        kill -"${name^^}" "${pid[$name]}"
    fi
done

failed=0
for c in "${cases[@]}"; do
    name=${c%:*} want=${c#*:}
    if ! poll 20 ended "${pid[$name]}"; then
        kill -KILL "${pid[$name]}"
        echo "$name: the run was still going 20 s after"
        failed=1
        continue
    fi
    code=0
    wait "${pid[$name]}" || code=$?
    problem=""
    [ "$code" = "$want" ] || problem="exit code $code, not $want; $(cat "$work/$name/stderr")"
    left=$(ls -A "$work/$name/cwd")
    [ "$left" = "orlek#2.dat" ] || problem="$problem; left behind: $left"
    [ -z "$(ls -A "$work/$name/tmp")" ] || problem="$problem; left in TMPDIR: $(ls -AR "$work/$name/tmp")"
    size=$(stat -c %s "$work/$name/audio.wav")
    [ "$size" -gt 44 ] && [ "$(word "$work/$name/audio.wav" 40)" = $((size - 44)) ] &&
        [ "$(word "$work/$name/audio.wav" 4)" = $((size - 8)) ] ||
        problem="$problem; the recording's header does not say its $size bytes"
    if [ -n "$problem" ]; then
        echo "$name: $problem"
        failed=1
    else
        echo "$name: exit code $code, nothing left, recording whole"
    fi
done
exit $failed
