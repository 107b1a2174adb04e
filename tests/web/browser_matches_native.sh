#!/usr/bin/env bash
# The page in headless Chromium shows what the native program shows: the same key script, and
# at each still screen the canvas equals the native headless shot pixel for pixel; the run ends
# with exit code 0 and the same closing text; what the magazine saved is downloaded as the same
# file, and F12 downloads the screen.
#   tests/web/browser_matches_native.sh BUILD_DIR PAGE_DIR SCRIPT_PROGRAM
# ORLEK_KEEP=DIR keeps the run's files (shots, the canvas where it differed) in DIR.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
page=$(cd "$2" && pwd)
chromium=$(command -v chromium || command -v chromium-browser || true)
[ -n "$chromium" ] || { echo "SKIP: Chromium is not installed (tools/install-deps.sh --web)"; exit 77; }

work=${ORLEK_KEEP:-$(mktemp -d)}
server=
trap '[ -z "$server" ] || kill "$server" 2>/dev/null || true; [ -n "${ORLEK_KEEP:-}" ] || rm -rf "$work"' EXIT
"$3" >"$work/script"
mkdir -p "$work/native" "$work/shots" "$work/browser"
# The page has Web Audio, so the magazine finds a sound card there: natively a recording stands
# in for it.
(cd "$work/native" && ln -s "$build/orlek#2.dat" . &&
    ORLEK_FRONTEND=headless ORLEK_SCRIPT="$work/script" ORLEK_SHOTS="$work/shots" \
        ORLEK_AUDIO="$work/native.wav" ORLEK_CLOCK=12:00:00 "$build/orlek2" >"$work/native.out")

node "$here/../../web/serve.js" "$page" 0 >"$work/serve.log" 2>&1 &
server=$!
for _ in $(seq 100); do grep -q "^Serving" "$work/serve.log" && break; sleep 0.05; done
url=$(grep -o 'http://127.0.0.1:[0-9]*/' "$work/serve.log") || { cat "$work/serve.log"; exit 1; }

node "$here/drive_chromium.js" "$chromium" "$url" "$work/script" "$work/shots" "$work/browser"
diff "$work/native.out" "$work/browser/console.txt" ||
    { echo "the page's closing text differs from the native one"; exit 1; }
# What the magazine wrote natively (the saved editorial), the page offered as a download.
(cd "$work/native" && ls | grep -v '^orlek#2.dat$' || true) >"$work/native.files"
ls "$work/browser/downloads" | grep -Ev '^orlek2-[0-9]+(-4x3)?\.png$' >"$work/browser.files" || true
diff "$work/native.files" "$work/browser.files" ||
    { echo "the page offered other files than the native run wrote"; exit 1; }
while read -r f; do
    cmp "$work/native/$f" "$work/browser/downloads/$f" || { echo "the page's $f differs"; exit 1; }
done <"$work/native.files"
[ -s "$work/native.files" ] || { echo "the script saved nothing"; exit 1; }
cat "$work/browser/figures.json"
echo "the page shows what the native program shows"
