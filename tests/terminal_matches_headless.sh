#!/usr/bin/env bash
# The terminal frontend in a detached tmux session of 100x30 shows what a headless run of the same
# keys shows: every character and both colours of every cell (the highlight lives only in the
# colours). Then the quit leaves the terminal as it was, with the closing message and exit 0.
#   tests/terminal_matches_headless.sh BUILD_DIR
# The menu animates (a pulsing highlight, a sparkle): the pane is polled until it shows the
# shot's state, which the animation passes through every few seconds.
set -euo pipefail
build=$(cd "$1" && pwd)
command -v tmux >/dev/null || { echo "SKIP: no tmux (tools/install-deps.sh installs it)"; exit 77; }

work=$(mktemp -d)
sock="$work/tmux.sock"
T() { tmux -S "$sock" -f /dev/null "$@"; }
trap 'T kill-server 2>/dev/null || true; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
cols=100 rows=30
left=$(((cols - 80) / 2)) top=$(((rows - 25) / 2))

cat > "$work/script" <<'SCRIPT'
wait 2500
key Space
wait keys
# The menu's step starts with a sparkle that lasts until the next retrace; the shot is of the
# rest of the step, which the terminal shows long enough to be seen.
wait 100
shot menu
key Down
wait 400
shot one
key Down
wait 400
shot moved
key Esc
wait keys
key Left Enter
wait 1500
key Esc
SCRIPT
mkdir -p "$work/headless" "$work/term"
(cd "$work/headless" && ln -s "$build/orlek#2.dat" . &&
    ORLEK_FRONTEND=headless ORLEK_SCRIPT="$work/script" ORLEK_SHOTS=. ORLEK_CLOCK=09:30:00 \
        "$build/orlek2" >stdout 2>stderr) || { echo "headless run failed"; cat "$work/headless/stderr"; exit 1; }

# The terminal run types only the key that ends the intro from a script; the rest comes through
# tmux as a reader would type it.
printf 'wait 2500\nkey Space\n' > "$work/intro"
ln -s "$build/orlek#2.dat" "$work/term/"
cat > "$work/term/run" <<RUN
stty -g > before
ORLEK_FRONTEND=terminal ORLEK_SCRIPT="$work/intro" ORLEK_CLOCK=09:30:00 "$build/orlek2" 2>stderr
echo \$? > code
tmux display-message -p '#{alternate_on} #{cursor_flag}' > modes
tmux capture-pane -p > closing
stty -g > after
RUN
T new-session -d -s orlek -x $cols -y $rows -c "$work/term" "sh ./run"
T set-option -t orlek remain-on-exit on >/dev/null

capture() { T capture-pane -p -e -N -t orlek > "$work/pane"; }
matches() { capture && "$build/orlek_pane_check" "$work/pane" "$1" $cols $rows $left $top >"$work/diff"; }
dead() { [ "$(T display-message -p -t orlek '#{pane_dead}')" = 1 ]; }
# Polls for up to $2 seconds until the pane matches shot $1.
wait_for_shot() {
    local end=$((SECONDS + $2))
    until matches "$work/headless/$1.screen"; do
        if dead || [ $SECONDS -ge $end ]; then
            echo "the terminal never showed the headless $1 shot; last differences:"
            cat "$work/diff"; cat "$work/term/stderr" 2>/dev/null || true; exit 1
        fi
        sleep 0.03
    done
}
wait_for_shot menu 40
# Two Downs sent at once would be one key held (the terminal's own repeat comes that fast):
# the second goes when the first has shown.
T send-keys -t orlek Down
wait_for_shot one 20
T send-keys -t orlek Down
wait_for_shot moved 20
echo "the menu and its moved highlight match the headless shots cell for cell"

# The quit dialog fades the menu to red, then draws its box in one go: its text shows.
text() { T capture-pane -p -t orlek; }
text > "$work/menu_text"
T send-keys -t orlek Escape
end=$((SECONDS + 60))
while text | cmp -s - "$work/menu_text"; do
    [ $SECONDS -lt $end ] || { echo "no quit dialog"; exit 1; }
    sleep 0.05
done
T send-keys -t orlek Left Enter
# The end scroller: skip it as the headless run does.
end=$((SECONDS + 30))
until grep -q '▀' "$work/pane" || dead; do
    [ $SECONDS -lt $end ] || { echo "no end scroller"; exit 1; }
    sleep 0.05; capture
done
dead || T send-keys -t orlek Escape
end=$((SECONDS + 60))
until dead; do [ $SECONDS -lt $end ] || { echo "the run did not end"; exit 1; }; sleep 0.1; done
until [ -s "$work/term/after" ]; do sleep 0.05; done

code=$(cat "$work/term/code")
[ "$code" = 0 ] || { echo "exit code $code, not 0"; cat "$work/term/stderr"; exit 1; }
cmp -s "$work/term/before" "$work/term/after" || { echo "the terminal's settings were not restored"; exit 1; }
modes=$(cat "$work/term/modes")
[ "$modes" = "0 1" ] || { echo "alternate screen and cursor: '$modes', not '0 1'"; exit 1; }
sed 's/ *$//' "$work/term/closing" > "$work/after_pane"
sed 's/\x1b\[[0-9;]*m//g; s/ *$//' "$work/headless/stdout" | while IFS= read -r line; do
    [ -z "${line// /}" ] && continue
    grep -qF -- "$line" "$work/after_pane" || { echo "closing message line missing: $line"; exit 1; }
done
echo "the quit restored the terminal and printed the closing message"
