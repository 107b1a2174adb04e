#!/usr/bin/env bash
# orlek-view turning art into a PNG, against Debian's ansilove doing the same with the same
# files: the best wall time of three runs of each whole program (of fifteen for a file under
# 1 MB, whose few milliseconds a loaded machine blurs), and the peak memory of ours.
# The files are the shared test data's art in every format (when present) and two made here,
# each 16 MB: a tall picture with a colour for every cell (about 18,600 rows) and an animation
# of 25-row frames drawn over each other from the top; and a 16 MB BIN of noise, 160 columns
# and 52,429 rows of every character and attribute (ansilove takes half a minute on it).
#   bench/text_art.sh
# Goals: at most ansilove's time on every file; at most 200 MB for a 16 MB file.
set -euo pipefail
cd "$(dirname "$0")/.."
view=$(pwd)/build/orlek-view
[ -x "$view" ] || { echo "text_art.sh: no $view; build first" >&2; exit 2; }
command -v ansilove >/dev/null || { echo "text_art.sh: needs ansilove (apt-get install ansilove)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The two 16 MB files, from a fixed seed.
LC_ALL=C awk -v seed=7 'BEGIN {
    srand(seed); size = 0; split("176 177 178 219 65 32", glyphs, " ")
    while (size < 16 * 1024 * 1024 - 2000) {
        row = ""
        for (c = 0; c < 80; ++c)
            row = row sprintf("\033[%d;3%d;4%dm%c", int(rand() * 2), int(rand() * 8),
                              int(rand() * 8), glyphs[1 + int(rand() * 6)])
        row = row "\033[0m\r\n"; printf "%s", row; size += length(row)
    }
}' > "$work/tall.ans"
LC_ALL=C awk -v seed=7 'BEGIN {
    srand(seed); size = 0; letters = "abcdef "
    while (size < 16 * 1024 * 1024 - 5000) {
        frame = "\033[H"
        for (r = 0; r < 25; ++r) {
            line = ""
            for (c = 0; c < 79; ++c) line = line substr(letters, 1 + int(rand() * 7), 1)
            frame = frame sprintf("\033[3%dm%s\r\n", int(rand() * 8), line)
        }
        printf "%s", frame; size += length(frame)
    }
}' > "$work/animation.ans"

head -c $((16 * 1024 * 1024)) /dev/urandom > "$work/noise.bin"

files=("$work/tall.ans" "$work/animation.ans" "$work/noise.bin")
for f in bs-alove.ans bs-alove.pcb n-silove.ans bs-alove.bin bs-alove.xb bs-alove.adf \
    bs-alove.tnd; do
    [ -f "../shared/testdata/ansi/$f" ] && files+=("../shared/testdata/ansi/$f")
done

# The best of RUNS wall times of a command, in seconds.
best() {
    local runs=$1 best=
    shift
    for _ in $(seq "$runs"); do
        local start end
        start=$(date +%s.%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s.%N)
        best=$(echo "$start $end ${best:-1e9}" | awk '{ t = $2 - $1; print (t < $3 ? t : $3) }')
    done
    echo "$best"
}

# Our peak memory in MB, where GNU time is there to tell it.
peak() {
    if [ -x /usr/bin/time ]; then
        /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1 | awk '{ printf "%.0f", $1 / 1024 }'
    else
        echo "?"
    fi
}

printf '%-16s %10s %10s %12s %8s %8s\n' file bytes ours_s ansilove_s ratio ours_MB
for f in "${files[@]}"; do
    runs=3
    [ "$(stat -c %s "$f")" -ge 1048576 ] || runs=15
    ours=$(best "$runs" "$view" --png "$work/ours.png" "$f")
    theirs=$(best "$runs" ansilove -q -o "$work/theirs.png" "$f")
    mb=$(peak "$view" --png "$work/ours.png" "$f")
    printf '%-16s %10d %10.3f %12.3f %8.2f %8s\n' "$(basename "$f")" "$(stat -c %s "$f")" \
        "$ours" "$theirs" "$(echo "$ours $theirs" | awk '{ print $1 / $2 }')" "$mb"
done
