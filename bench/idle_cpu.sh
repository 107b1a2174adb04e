#!/usr/bin/env bash
# CPU that a window run takes while it idles, measured under Xvfb. Builds nothing.
#   bench/idle_cpu.sh [COMMAND [ARGS...]]
# The default command is the magazine, build/orlek2, run in build/ beside its data file, idling
# in its main menu; build/orlek_idle is a pulsing text screen made for this.
# IDLE_SECONDS (default 10) is the measured time, IDLE_SETTLE (default 2) the time the program
# gets to open its window first. The goal is at most 3% of one core.
set -euo pipefail
cd "$(dirname "$0")/.."

workdir=.
script=/dev/null
if [ $# -eq 0 ]; then
    set -- ./orlek2
    workdir=build
    # A key ends the intro; the menu's reveal takes about six seconds more before it idles.
    script=$(mktemp)
    printf 'wait 2500\nkey Space\n' > "$script"
    : "${IDLE_SETTLE:=12}"
fi
seconds=${IDLE_SECONDS:-10}
settle=${IDLE_SETTLE:-2}
command -v Xvfb >/dev/null || { echo "idle_cpu.sh: needs Xvfb (apt-get install xvfb)" >&2; exit 2; }
[ -x "$workdir/$1" ] || command -v "$1" >/dev/null || { echo "idle_cpu.sh: no program $1" >&2; exit 2; }

# A display number nobody uses.
n=90
while [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ]; do n=$((n + 1)); done
Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
program=
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    [ "$script" = /dev/null ] || rm -f "$script"
}
trap cleanup EXIT
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done

(cd "$workdir" && DISPLAY=:$n ORLEK_FRONTEND=window ORLEK_SCRIPT="$script" exec "$@" >/dev/null 2>&1) &
program=$!
sleep "$settle"

# utime + stime in clock ticks: fields 14 and 15 of /proc/PID/stat, counted after the
# command name, which may hold spaces.
cpu_ticks() { sed 's/^.*) //' "/proc/$program/stat" | awk '{print $12 + $13}'; }
alive() { kill -0 "$program" 2>/dev/null; }

alive || { echo "idle_cpu.sh: $* ended before the measurement" >&2; exit 1; }
t0=$(cpu_ticks)
w0=$(date +%s.%N)
sleep "$seconds"
alive || { echo "idle_cpu.sh: $* ended during the measurement" >&2; exit 1; }
t1=$(cpu_ticks)
w1=$(date +%s.%N)
hz=$(getconf CLK_TCK)
awk -v t="$((t1 - t0))" -v hz="$hz" -v w0="$w0" -v w1="$w1" -v cmd="$*" 'BEGIN {
    cpu = t / hz; wall = w1 - w0
    printf "%s: %.2f s CPU in %.2f s idle: %.1f%% of one core (goal at most 3%%)\n",
        cmd, cpu, wall, 100 * cpu / wall
}'
