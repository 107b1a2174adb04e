#!/usr/bin/env bash
# Every include of the program's own headers names its folder from src/ ("screen/text.h"),
# so that the layers' include paths decide what a unit sees. A path that climbs out of the
# including file's folder ("../shell/startup.h") would pass them by.
#   tests/layers_includes.sh SOURCE_DIR
set -euo pipefail
cd "$1"
if bad=$(grep -rnE '^\s*#\s*include\s*"[^"]*\.\./' src); then
    echo "includes that climb out of their folder:"
    echo "$bad"
    exit 1
fi
echo "every include of src/ names its folder"
