# Sourced by the page checks: finds Chromium (or skips with 77), serves PAGE_DIR on a free
# loopback port and sets `here`, `chromium`, `work` (removed at exit) and `url`.
#   . tests/web/serve_page.sh PAGE_DIR
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
page=$(cd "$1" && pwd)
chromium=$(command -v chromium || command -v chromium-browser || true)
[ -n "$chromium" ] || { echo "SKIP: Chromium is not installed (tools/install-deps.sh --web)"; exit 77; }
work=$(mktemp -d)
server=
trap '[ -z "$server" ] || kill "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
node "$here/../../web/serve.js" "$page" 0 >"$work/serve.log" 2>&1 &
server=$!
for _ in $(seq 100); do grep -q "^Serving" "$work/serve.log" && break; sleep 0.05; done
url=$(grep -o 'http://127.0.0.1:[0-9]*/' "$work/serve.log") || { cat "$work/serve.log"; exit 1; }
