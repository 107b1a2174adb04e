#!/bin/bash
# A fuzzing campaign over the libFuzzer harnesses of a fuzz build:
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -DORLEK_FUZZ=ON && cmake --build build-fuzz
#   fuzz/campaign.sh [-r RUNS] [-t SECONDS] [-j JOBS] [-o OUT] [HARNESS...]
# Each harness runs RUNS inputs (default 10 million), or for at most SECONDS when given (for
# the slow harnesses, which play music or decode whole pictures), at the lowest priority, JOBS
# at a time (default 3, as the machine is shared), from its seeds in fuzz/corpus/NAME, a working
# corpus in OUT/NAME (default /tmp/orlek-fuzz), and the files a normal build (SEED_BUILD,
# default build/) makes that fuzz/CMakeLists.txt names as seeds. Undefined behaviour counts as
# a finding, like a crash. Findings land in OUT/NAME/findings/; the last lines give runs, speed
# and findings per harness.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
runs=10000000 seconds=0 jobs=3 out=/tmp/orlek-fuzz build=$root/build-fuzz seeds=$root/build
while getopts "r:t:j:o:b:s:" opt; do
    case $opt in
        r) runs=$OPTARG ;;
        t) seconds=$OPTARG ;;
        j) jobs=$OPTARG ;;
        o) out=$OPTARG ;;
        b) build=$OPTARG ;;
        s) seeds=$OPTARG ;;
        *) echo "usage: $0 [-r RUNS] [-t SECONDS] [-j JOBS] [-o OUT] [-b BUILD] [-s SEED_BUILD] [HARNESS...]" >&2
           exit 2 ;;
    esac
done
shift $((OPTIND - 1))
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
    for f in "$here"/*_fuzz.cpp; do
        n=$(basename "$f" _fuzz.cpp)
        harnesses+=("$n")
    done
fi

export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1

# The build outputs that fuzz/CMakeLists.txt gives each harness as seeds.
built_seeds() {
    case $1 in
        crunched) echo "$seeds/gen/screens/title.bin $seeds/gen/screens/viewer.bin" ;;
        datafile) echo "$seeds/orlek#2.dat" ;;
        gif) echo "$seeds/gen/items/spirit.gif $seeds/gen/items/chamber.gif" ;;
        pcx) echo "$seeds/gen/intro.pcx" ;;
    esac
}

one() {
    local name=$1 exe=$build/fuzz/${1}_fuzz dir=$out/$1
    mkdir -p "$dir/corpus" "$dir/findings" "$dir/cwd"
    for seed in $(built_seeds "$name"); do
        if [ -f "$seed" ]; then cp "$seed" "$dir/corpus/"; fi
    done
    if [ ! -x "$exe" ]; then
        echo "$name: no $exe" >"$dir/summary"
        return
    fi
    # The harnesses that write files do so in a folder of their own, in memory where there is
    # room: a disk's journal makes them thirty times slower.
    local scratch
    scratch=$(mktemp -d "$( [ -w /dev/shm ] && echo /dev/shm || echo "$dir/cwd")/orlek-fuzz-XXXXXX")
    (cd "$scratch" && TMPDIR=$scratch nice -n 19 "$exe" -runs="$runs" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$dir/findings/" "$dir/corpus" "$here/corpus/$name" >"$dir/log" 2>&1)
    local rc=$?
    rm -rf "$scratch"
    local done speed
    done=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/log" | grep -o '[0-9]*$')
    speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$dir/log" | grep -o '[0-9]*$')
    local found
    found=$(find "$dir/findings" -type f | wc -l)
    echo "$name: ${done:-?} runs, ${speed:-?}/s, exit $rc, $found findings" >"$dir/summary"
}

running=0
for name in "${harnesses[@]}"; do
    one "$name" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait
for name in "${harnesses[@]}"; do cat "$out/$name/summary"; done
