#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the magazine need.
# As root it runs apt-get itself; otherwise it prints the one line to run.
set -euo pipefail
packages=(
    build-essential cmake pkg-config clang-format
    libsdl2-dev libxmp-dev libpng-dev libgif-dev zlib1g-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    console-setup-linux
    xvfb xdotool tmux
    ansilove
)
# --web: also the browser build and its tests (emscripten, headless Chromium, and what fetches
# and unpacks libxmp's Debian source). Without root these are optional: their tests skip.
web_packages=()
[ "${1:-}" = --web ] && web_packages=(emscripten chromium curl dpkg-dev)
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
web_missing=()
for p in "${web_packages[@]}"; do installed "$p" || web_missing+=("$p"); done
all=("${missing[@]}" "${web_missing[@]}")
[ ${#all[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
    if [ ${#missing[@]} -eq 0 ]; then
        echo "The web build's packages are missing, so its tests are skipped. Install them with:" >&2
        echo "  sudo apt-get install ${web_missing[*]}" >&2
        exit 0
    fi
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install ${all[*]}" >&2
    exit 1
fi
echo "Installing: ${all[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${all[@]}" >/dev/null
