#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the magazine need.
# As root it runs apt-get itself; otherwise it prints the one line to run.
set -euo pipefail
packages=(
    build-essential cmake pkg-config clang-format
    libsdl2-dev libxmp-dev libpng-dev libgif-dev zlib1g-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    console-setup-linux
    xvfb tmux
)
# --web: also the browser build and its tests (emscripten, headless Chromium, and what fetches
# and unpacks libxmp's Debian source).
[ "${1:-}" = --web ] && packages+=(emscripten chromium curl dpkg-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
fi
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
