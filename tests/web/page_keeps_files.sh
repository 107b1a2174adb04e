#!/usr/bin/env bash
# The page keeps the sound configuration across a reload (page_keeps_files.js).
#   tests/web/page_keeps_files.sh PAGE_DIR
set -euo pipefail
. "$(dirname "$0")/serve_page.sh" "$1"
node "$here/page_keeps_files.js" "$chromium" "${url}index.html"
