#!/usr/bin/env bash
# What the page costs in headless Chromium: the time from opening it to its first frame, and
# the CPU of the page's main thread (Chromium's TaskDuration) while the main menu idles with
# its pulse, music on (Web Audio). Needs ./web.sh --build-only (build-web/) and build/.
#   bench/web_idle_cpu.sh [SECONDS]   (default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
chromium=$(command -v chromium || true)
[ -n "$chromium" ] || { echo "web_idle_cpu.sh: needs chromium" >&2; exit 2; }
[ -f build-web/index.html ] || { echo "web_idle_cpu.sh: no build-web/; run ./web.sh --build-only" >&2; exit 2; }
script_program=build/tests/orlek_web_browser_script
[ -x "$script_program" ] || { echo "web_idle_cpu.sh: no $script_program; build first" >&2; exit 2; }

work=$(mktemp -d)
server=
trap '[ -z "$server" ] || kill "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
"$script_program" idle "$seconds" >"$work/script"
node web/serve.js build-web 0 >"$work/serve.log" 2>&1 &
server=$!
for _ in $(seq 100); do grep -q "^Serving" "$work/serve.log" && break; sleep 0.05; done
url=$(grep -o 'http://127.0.0.1:[0-9]*/' "$work/serve.log")
node tests/web/drive_chromium.js "$chromium" "$url" "$work/script" - "$work" --no-compare >/dev/null
cat "$work/figures.json"
