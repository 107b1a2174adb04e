#!/usr/bin/env bash
# Serves the page and runs tests/web/page_pacing.js on it in headless Chromium.
#   tests/web/page_pacing.sh PAGE_DIR SCRIPT_PROGRAM clock|tap
set -euo pipefail
. "$(dirname "$0")/serve_page.sh" "$1"
node "$here/page_pacing.js" "$chromium" "$url" "$3" "$("$2" scroller-ms)"
