#!/usr/bin/env bash
# What a window run costs while it idles, measured under Xvfb: CPU, wakeups a second (context
# switches of all its threads), peak RSS, threads, and the time from start to its first frame
# (handed to the display). Builds only bench/first_frame.c, which it preloads to see that.
#   bench/idle_cpu.sh [SCREEN...]
# SCREEN is menu (the main menu), reader (the editorial in the article viewer, waiting for a
# key), dialog (the quit dialog), picture (the gallery's first picture, nothing moving),
# scroller (the end scroller) or intro (the intro's zoom, at full size, waiting for its key);
# the default is all six. The magazine runs in a folder of
# its own beside build/orlek#2.dat, with the music on: ORLEK#2.CFG chooses the Sound Blaster
# (IDLE_SOUND=off chooses the silent device instead).
# IDLE_SECONDS (default 10) is the measured time, after the screen has settled. IDLE_RUNS
# (default 1) measures each screen that many times, one after another, and ends with the
# median of each figure.
# IDLE_FRONTEND=terminal measures the terminal frontend instead, in a detached tmux session of
# 100x30, with the bytes a second it sends the terminal (no first frame there).
# IDLE_BUILD names another build folder (an older build, to compare with).
# With the music on and no sound card (no /dev/snd, no PULSE_SERVER) the run gets a sound
# server of its own: PulseAudio with a null sink, which consumes the samples in real time, so
# that the music really plays (needs pulseaudio; IDLE_SINK=none runs without one); a third line
# then says what the sink played while the screen settled. IDLE_AUDIODRIVER=pulseaudio (or
# alsa, through PulseAudio's ALSA plugin) plays through SDL's driver instead of the server's own
# stream.
# CPU is the scheduler's own count of every thread's time on a CPU; the second line of each
# screen splits it by thread and adds the X server's and the sound server's.
# The last line says what a program that only wakes 70 times a second (a frame at a time) costs
# by the same counters: the floor under any screen that shows a new frame at every frame.
# Goals for the menu: with sound on at most 0.5% of one core in our process (the sound server
# apart), at most 20 MB, first frame within 60 ms; with sound off at most 0.3%.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${IDLE_BUILD:-build}" && pwd)
seconds=${IDLE_SECONDS:-10}
sound=${IDLE_SOUND:-on}
frontend=${IDLE_FRONTEND:-window}
[ $# -gt 0 ] || set -- menu reader dialog picture scroller intro
if [ "$frontend" = terminal ]; then
    command -v tmux >/dev/null || { echo "idle_cpu.sh: needs tmux (apt-get install tmux)" >&2; exit 2; }
else
    command -v Xvfb >/dev/null || { echo "idle_cpu.sh: needs Xvfb (apt-get install xvfb)" >&2; exit 2; }
fi
command -v cc >/dev/null || { echo "idle_cpu.sh: needs a C compiler" >&2; exit 2; }
[ -x "$build/orlek2" ] || { echo "idle_cpu.sh: no $build/orlek2; build first" >&2; exit 2; }

# A display number nobody uses.
n=90
while [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ]; do n=$((n + 1)); done
xvfb=
[ "$frontend" = terminal ] || { Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!; }
work=$(mktemp -d)
program=
pulse=
T() { tmux -S "$work/tmux.sock" -f /dev/null "$@"; }
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null || true
    [ -z "$pulse" ] || kill "$pulse" 2>/dev/null || true
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    [ "$frontend" != terminal ] || T kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
cc -shared -fPIC -O2 -o "$work/first_frame.so" bench/first_frame.c -ldl ||
    { echo "idle_cpu.sh: cannot build bench/first_frame.c" >&2; exit 2; }
cc -O2 -o "$work/wake_floor" bench/wake_floor.c ||
    { echo "idle_cpu.sh: cannot build bench/wake_floor.c" >&2; exit 2; }
for _ in $(seq 50); do [ -n "$xvfb" ] || break; [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done

# A sound server of our own when there is nothing to play to.
sink=${IDLE_SINK:-null}
if [ "$sound" = on ] && [ "$sink" = null ] && [ ! -d /dev/snd ] && [ -z "${PULSE_SERVER:-}" ]; then
    . bench/null_sink.sh
    start_null_sink "$work" idle_bench idle_cpu.sh
fi
[ -z "${IDLE_AUDIODRIVER:-}" ] || export SDL_AUDIODRIVER="$IDLE_AUDIODRIVER"

# ORLEK#2.CFG: device (3 Sound Blaster, 4 silent), card type, port, IRQ, DMA, rate, mode.
device=3
[ "$sound" = off ] && device=4
printf "$(printf '\\x%02x\\x%02x' $device 0 0 0 0x20 2 7 0 1 0 0x44 0xAC 6 0)" >"$work/ORLEK#2.CFG"
ln -s "$build/orlek#2.dat" "$work/"

# A key ends the intro; the menu's reveal follows, until the menu waits for a key.
to_menu=$'wait 2500\nkey Space\nwait keys\n'
# Each screen: the script that reaches it, and the wall time it needs to settle there.
script_for() {
    case $1 in
        menu) printf '%s' "$to_menu" ;;
        reader) printf '%skey Enter\nwait keys\n' "$to_menu" ;;
        dialog) printf '%skey Esc\nwait keys\n' "$to_menu" ;;
        picture) printf '%skey Down Down Down Down Enter\nwait 3000\nkey Enter\n' "$to_menu" ;;
        # The scroller runs for about 25 s after the confirming Enter: measured inside that.
        scroller) printf '%skey Esc\nwait keys\nkey Left Enter\n' "$to_menu" ;;
        intro) printf 'wait 600000\n' ;;
        *) echo "idle_cpu.sh: no screen '$1' (menu, reader, dialog, picture, scroller, intro)" >&2; exit 2 ;;
    esac
}
settle_for() {
    case $1 in intro) echo 4 ;; menu) echo 10 ;; picture) echo 19 ;; scroller) echo 14 ;; *) echo 13 ;; esac
}

# Fields of /proc: each thread's id, nanoseconds on a CPU, context switches and name; context
# switches of every thread, peak RSS in kB.
thread_cpu() {  # PID
    local t
    [ -n "$1" ] || return 0
    for t in /proc/$1/task/*; do
        printf '%s %s %s %s\n' "${t##*/}" "$(cut -d' ' -f1 "$t/schedstat" 2>/dev/null || echo 0)" \
            "$(awk '/ctxt_switches/ {s += $2} END {print s + 0}' "$t/status" 2>/dev/null || echo 0)" \
            "$(tr ' ' _ <"$t/comm" 2>/dev/null || echo gone)"
    done
}
switches() { cat /proc/$program/task/*/status 2>/dev/null | awk '/ctxt_switches/ {s += $2} END {print s}'; }
peak_kb() { awk '/VmHWM/ {print $2}' "/proc/$program/status"; }
threads() { ls "/proc/$program/task" | wc -l; }
alive() { kill -0 "$program" 2>/dev/null; }
now() { date +%s.%N; }
tty_bytes() { [ "$frontend" = terminal ] && stat -c %s "$work/tty" || echo 0; }

# Nanoseconds threads ran between two thread_cpu lists: the total, then by thread name (the
# main thread as main) the nanoseconds and the context switches.
ran() {  # BEFORE AFTER [MAIN_ID]
    awk -v main="${3:-}" 'NR == FNR { before[$1] = $2; switched[$1] = $3; next }
        { d = $2 - before[$1]; total += d; name = $1 == main ? "main" : $4; by[name] += d
          sw[name] += $3 - switched[$1] }
        END { printf "%d", total; for (n in by) printf " %s=%d,%d", n, by[n], sw[n]; print "" }' "$1" "$2"
}

# Whether the music really plays: two seconds of the null sink's monitor, taken while the screen
# settles (a recording is a stream of its own, so never while measuring). It says how many
# seconds of sound the sink passed in that wall time, their loudest sample, and the gaps of at
# least 5 ms of pure silence after the first sound, as a starving device leaves them.
heard() {
    local rec t0 t1
    parec -d idle_bench.monitor --latency-msec=20 --format=s16le --rate=44100 --channels=2 --raw \
        >"$work/heard.raw" 2>/dev/null &
    rec=$!
    # From its first bytes: connecting takes a while on a busy machine.
    for _ in $(seq 100); do [ -s "$work/heard.raw" ] && break; sleep 0.01; done
    t0=$(now)
    sleep 2
    kill "$rec" 2>/dev/null || true
    wait "$rec" 2>/dev/null || true
    t1=$(now)
    od -An -v -td2 -w4 "$work/heard.raw" | awk -v wall="$(awk -v a="$t0" -v b="$t1" 'BEGIN {print b - a}')" '
        { n++; z = $1 == 0 && $2 == 0; a = $1 < 0 ? -$1 : $1; b = $2 < 0 ? -$2 : $2
          if (a > peak) peak = a; if (b > peak) peak = b
          if (!z) { if (run >= 220 && sounded) gaps++; run = 0; sounded = 1 } else if (sounded) run++ }
        END { printf "%.2f s of sound in %.2f s, loudest sample %d, %d gap%s\n", n / 44100, wall,
              peak, gaps, gaps == 1 ? "" : "s" }'
}

measure() {  # SCREEN
    script_for "$1" >"$work/script"
    local start first="" t0 t1 s0 s1 w0 w1 peak b0 b1
    rm -f "$work/presented"
    start=$(now)
    if [ "$frontend" = terminal ]; then
        : >"$work/tty"
        T new-session -d -x 100 -y 30 -c "$work" \
            "exec env ORLEK_FRONTEND=terminal ORLEK_SCRIPT='$work/script' '$build/orlek2' 2>'$work/stderr'"
        T pipe-pane -o "cat >> '$work/tty'"
        program=$(T display-message -p '#{pane_pid}')
    else
        (cd "$work" && DISPLAY=:$n ORLEK_FRONTEND=window ORLEK_SCRIPT="$work/script" \
            LD_PRELOAD="$work/first_frame.so" FIRST_FRAME_FILE="$work/presented" \
            exec "$build/orlek2" >/dev/null 2>"$work/stderr") &
        program=$!
    fi
    local settle check=""
    settle=$(settle_for "$1")
    if [ -n "$pulse" ]; then
        sleep "$(awk -v s="$settle" 'BEGIN {print s - 2.5}')"
        check=$(heard)
        sleep 0.5
    else
        sleep "$settle"
    fi
    [ -s "$work/presented" ] && first=$(awk '{printf "%.6f", $1 / 1000}' "$work/presented")
    alive || { echo "idle_cpu.sh: the $1 run ended early:" >&2; cat "$work/stderr" >&2; exit 1; }
    thread_cpu "$program" >"$work/ours0"; thread_cpu "$xvfb" >"$work/x0"; thread_cpu "$pulse" >"$work/sound0"
    s0=$(switches) w0=$(now) b0=$(tty_bytes)
    sleep "$seconds"
    alive || { echo "idle_cpu.sh: the $1 run ended during the measurement" >&2; exit 1; }
    thread_cpu "$program" >"$work/ours1"; thread_cpu "$xvfb" >"$work/x1"; thread_cpu "$pulse" >"$work/sound1"
    s1=$(switches) w1=$(now) peak=$(peak_kb) b1=$(tty_bytes)
    local streams=-
    [ -z "$pulse" ] || streams=$(pactl list short sink-inputs 2>/dev/null | wc -l)
    local nthreads main=$program
    nthreads=$(threads)
    kill "$program"
    if [ "$frontend" = terminal ]; then
        T kill-server 2>/dev/null || true
    else
        wait "$program" 2>/dev/null || true
    fi
    program=
    local ours x snd
    ours=$(ran "$work/ours0" "$work/ours1" "$main")
    x=$(ran "$work/x0" "$work/x1")
    snd=$(ran "$work/sound0" "$work/sound1")
    awk -v ours="$ours" -v x="$x" -v snd="$snd" -v streams="$streams" -v w0="$w0" -v w1="$w1" \
        -v s="$((s1 - s0))" -v peak="$peak" -v start="$start" -v first="$first" \
        -v screen="$1" -v sound="$sound" -v threads="$nthreads" -v bytes="$((b1 - b0))" \
        -v frontend="$frontend" -v figures="$work/figures" 'BEGIN {
        wall = w1 - w0
        ff = first == "" ? "no window" : sprintf("%.0f ms", 1000 * (first - start))
        if (frontend == "terminal") ff = sprintf("n/a, %.1f KB/s to the terminal", bytes / 1024 / wall)
        split(ours, o, " "); split(x, xs, " "); split(snd, ss, " ")
        pct = 100 / (wall * 1e9)
        printf "%-8s sound %-3s  CPU %5.2f%% of a core  %6.1f wakeups/s  peak RSS %5.1f MB  %2d threads  first frame %s\n",
            screen, sound, o[1] * pct, s / wall, peak / 1024, threads, ff
        line = "         threads:"
        for (i = 2; i in o; ++i) {
            split(o[i], kv, "="); split(kv[2], v, ",")
            line = line sprintf(" %s %.2f%% (%.1f/s)", kv[1], v[1] * pct, v[2] / wall)
        }
        if (frontend != "terminal") line = line sprintf("; Xvfb %.2f%%", xs[1] * pct)
        if (streams != "-") line = line sprintf("; sound server %.2f%% (%d stream%s playing)", ss[1] * pct, streams, streams == 1 ? "" : "s")
        print line
        printf "%s %.4f %.2f %.4f %.4f\n", screen, o[1] * pct, s / wall, xs[1] * pct, ss[1] * pct >> figures
    }'
    [ -z "$check" ] || echo "         sound check: $check"
}

runs=${IDLE_RUNS:-1}
for screen in "$@"; do
    for _ in $(seq "$runs"); do measure "$screen"; done
done
if [ "$runs" -gt 1 ]; then
    for screen in "$@"; do
        awk -v screen="$screen" -v runs="$runs" -v frontend="$frontend" '$1 == screen {
                n++; for (i = 2; i <= 5; ++i) v[i, n] = $i }
            function median(i,   a, k, j, t) {
                for (k = 1; k <= n; ++k) a[k] = v[i, k]
                for (k = 2; k <= n; ++k) for (j = k; j > 1 && a[j - 1] > a[j]; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
                return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
            }
            END {
                line = sprintf("%-8s median of %d: ours %.2f%%, %.1f wakeups/s", screen, n, median(2), median(3))
                if (frontend != "terminal") line = line sprintf("; Xvfb %.2f%%", median(4))
                if (median(5) > 0) line = line sprintf("; sound server %.2f%%", median(5))
                print line
            }' "$work/figures"
    done
fi
# The floor: the same counters over an empty loop of 70 wakes a second.
"$work/wake_floor" 70 "$((seconds + 1))" &
floor=$!
sleep 0.5
thread_cpu "$floor" >"$work/floor0"
w0=$(now)
sleep "$seconds"
thread_cpu "$floor" >"$work/floor1"
w1=$(now)
wait "$floor" || true
awk -v ran="$(ran "$work/floor0" "$work/floor1")" -v w0="$w0" -v w1="$w1" 'BEGIN {
    split(ran, r, " ")
    printf "floor: a program that only wakes 70 times a second costs %.2f%% of a core here\n", 100 * r[1] / ((w1 - w0) * 1e9)
}'
echo "goals (menu): CPU <= 0.5% with sound on (ours), <= 0.3% with sound off; peak RSS <= 20 MB, first frame <= 60 ms"
