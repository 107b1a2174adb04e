#!/usr/bin/env bash
# What the page costs in Chromium while the main menu idles with its pulse, music on (Web
# Audio, played to the sound server as a reader's Chromium plays it): the page's main thread (Chromium's TaskDuration, and the renderer's main thread from
# the scheduler's counters), all of Chromium (every thread of its process group) and that split
# by kind of process, and the time from opening the page to its first frame. Each figure is the
# median of WEB_RUNS runs (default 3); the runs' own figures follow.
#   bench/web_idle_cpu.sh [SECONDS]   (default 10: the measured idle time of each run)
# WEB_PAGE names the page's folder (default build-web/, from ./web.sh --build-only; the test
# suite's is build/web/page). WEB_HEADED=1 runs Chromium with a window on an Xvfb display of its
# own, compositing as it chooses there, instead of headless. WEB_SETTLE is how long the menu
# idles before the counting starts (default 25 s): Chromium does its own start-up work about 20
# seconds after it starts (some 0.15 s of CPU in the browser process, whatever the page), which
# a count that begins sooner takes for the page's. With no sound card (no /dev/snd, no
# PULSE_SERVER) the runs get a PulseAudio null sink of their own, which takes the samples in real
# time, and its CPU is given apart (sound_server); WEB_SINK=none mutes Chromium instead, which
# then takes the samples with a timer of its own. Needs build/ for the key script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
runs=${WEB_RUNS:-3}
page=${WEB_PAGE:-build-web}
chromium=$(command -v chromium || true)
[ -n "$chromium" ] || { echo "web_idle_cpu.sh: needs chromium" >&2; exit 2; }
[ -f "$page/index.html" ] || { echo "web_idle_cpu.sh: no $page/; run ./web.sh --build-only" >&2; exit 2; }
script_program=build/tests/orlek_web_browser_script
[ -x "$script_program" ] || { echo "web_idle_cpu.sh: no $script_program; build first" >&2; exit 2; }

work=$(mktemp -d)
server=
xvfb=
pulse=
cleanup() {
    [ -z "$server" ] || kill "$server" 2>/dev/null || true
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    [ -z "$pulse" ] || kill "$pulse" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
if [ "${WEB_SINK:-null}" = null ] && [ ! -d /dev/snd ] && [ -z "${PULSE_SERVER:-}" ]; then
    . bench/null_sink.sh
    start_null_sink "$work" web_bench web_idle_cpu.sh
    export ORLEK_SOUND_SERVER_PID=$pulse
fi
[ "${WEB_SINK:-null}" = none ] || export ORLEK_CHROMIUM_SOUND=1
if [ "${WEB_HEADED:-0}" = 1 ]; then
    command -v Xvfb >/dev/null || { echo "web_idle_cpu.sh: needs Xvfb" >&2; exit 2; }
    n=90
    while [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ]; do n=$((n + 1)); done
    Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
    export DISPLAY=:$n ORLEK_CHROMIUM_HEADED=1
fi
"$script_program" idle "$seconds" "${WEB_SETTLE:-25}" >"$work/script"
node web/serve.js "$page" 0 >"$work/serve.log" 2>&1 &
server=$!
for _ in $(seq 100); do grep -q "^Serving" "$work/serve.log" && break; sleep 0.05; done
url=$(grep -o 'http://127.0.0.1:[0-9]*/' "$work/serve.log")
for i in $(seq "$runs"); do
    mkdir -p "$work/run$i"
    node tests/web/drive_chromium.js "$chromium" "$url" "$work/script" - "$work/run$i" \
        --no-compare >/dev/null
done
node - "$work" "$runs" <<'EOF'
const fs = require('fs');
const [work, runs] = process.argv.slice(2);
const all = [];
for (let i = 1; i <= Number(runs); ++i)
  all.push(JSON.parse(fs.readFileSync(work + '/run' + i + '/figures.json', 'utf8')));
const median = (xs) => {
  const s = xs.filter((x) => typeof x === 'number').sort((a, b) => a - b);
  return s.length ? s[(s.length - 1) >> 1] + (s.length % 2 ? 0 : (s[s.length >> 1] - s[(s.length - 1) >> 1]) / 2) : null;
};
const idle = all.map((f) => f.shots.idle);
const kinds = [...new Set(idle.flatMap((f) => Object.keys(f.by_process_cpu_percent)))].sort();
const out = {
  runs: all.length,
  page_main_thread_cpu_percent: median(idle.map((f) => f.page_main_thread_cpu_percent)),
  renderer_main_thread_cpu_percent: median(idle.map((f) => f.renderer_main_thread_cpu_percent)),
  all_chromium_cpu_percent: median(idle.map((f) => f.all_chromium_cpu_percent)),
  sound_server_cpu_percent: median(idle.map((f) => f.sound_server_cpu_percent)),
  by_process_cpu_percent: Object.fromEntries(kinds.map((k) =>
    [k, median(idle.map((f) => f.by_process_cpu_percent[k]))])),
  first_frame_ms: median(all.map((f) => f.first_frame_ms)),
  audio_buffers_reused: median(all.map((f) => f.audio_buffers_reused)),
  each_run: idle.map((f) => [f.page_main_thread_cpu_percent, f.all_chromium_cpu_percent]),
};
console.log(JSON.stringify(out, null, 1));
EOF
