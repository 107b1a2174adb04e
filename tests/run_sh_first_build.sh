#!/usr/bin/env bash
# The first ./run.sh says that it builds and how long that takes, and shows the build's own
# progress on stderr (stdout stays the magazine's); a later one builds quietly. Runs a copy
# of run.sh with stand-ins for the package check, CMake and the program.
#   tests/run_sh_first_build.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
tree=$root/tree
mkdir -p "$tree/tools" "$tree/bin"
cp "$source_dir/run.sh" "$tree/"
printf '#!/bin/sh\nexit 0\n' >"$tree/tools/install-deps.sh"
# The stand-in CMake prints a progress line and, building, makes the program.
cat >"$tree/bin/cmake" <<'CMAKE'
#!/bin/sh
echo "[ 42%] cmake $1"
if [ "$1" = --build ]; then
    mkdir -p build
    printf '#!/bin/sh\necho magazine\n' >build/orlek2
    chmod +x build/orlek2
fi
CMAKE
chmod +x "$tree/tools/install-deps.sh" "$tree/bin/cmake"
fail() { echo "FAIL: $*"; exit 1; }

PATH="$tree/bin:$PATH" "$tree/run.sh" >"$root/out" 2>"$root/err" || fail "the first run failed"
[[ $(cat "$root/out") == magazine ]] || fail "stdout of the first run: $(cat "$root/out")"
grep -Eq '^run.sh: building, about [0-9]+ minutes? the first time' "$root/err" ||
    fail "the first run does not say that it builds: $(cat "$root/err")"
grep -q '^\[ 42%\] cmake --build' "$root/err" || fail "the first run hides the build's progress"

PATH="$tree/bin:$PATH" "$tree/run.sh" >"$root/out" 2>"$root/err" || fail "the second run failed"
[[ $(cat "$root/out") == magazine ]] || fail "stdout of the second run: $(cat "$root/out")"
[[ ! -s $root/err ]] || fail "the second run is not quiet: $(cat "$root/err")"
echo "run.sh announces the first build and shows its progress"
