#!/usr/bin/env bash
# Builds the magazine for the web into build-web/ (index.html with its files beside it) and
# serves that folder on 127.0.0.1.
#   ./web.sh [--port N] [--build-only]
set -euo pipefail
cd "$(dirname "$0")"
port=8000
serve=1
while [ $# -gt 0 ]; do
    case $1 in
        --port)
            [[ ${2:-} =~ ^[0-9]+$ ]] && [ "$2" -ge 1 ] && [ "$2" -le 65535 ] || {
                echo "web.sh: --port needs a port number (1-65535)" >&2
                exit 2
            }
            port=$2
            shift 2
            ;;
        --build-only) serve=0; shift ;;
        *)
            echo "usage: ./web.sh [--port N] [--build-only]" >&2
            exit 2
            ;;
    esac
done
tools/install-deps.sh --web
for tool in em++ curl dpkg-source; do
    command -v "$tool" >/dev/null || {
        echo "web.sh: $tool is missing: sudo apt-get install emscripten curl dpkg-dev" >&2
        exit 1
    }
done
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The native tree makes the embedded assets and the data file; emscripten compiles the rest.
if ! { cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build -j"$(nproc)" &&
    web/build.sh build build/web build-web; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "web.sh: the build failed" >&2
    exit 1
fi
echo "web.sh: the page is in build-web/"
[ "$serve" -eq 1 ] || exit 0
exec node web/serve.js build-web "$port"
