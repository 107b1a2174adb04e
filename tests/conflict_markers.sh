#!/bin/sh
# No file that git keeps holds a merge's conflict markers: a marker line in a text, a script or
# a page reads as content and would otherwise be shipped.
#   tests/conflict_markers.sh SOURCE_DIR
cd "$1" || exit 2
command -v git >/dev/null && [ -e .git ] || { echo "no git checkout here; skipped"; exit 77; }
found=$(git ls-files -z | xargs -0 grep -n -I -E '^(<{7} |>{7} |={7}$)' -- 2>/dev/null)
[ -z "$found" ] || { echo "conflict markers left in:"; echo "$found"; exit 1; }
