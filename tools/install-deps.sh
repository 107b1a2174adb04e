#!/usr/bin/env bash
# Installs the Debian packages the magazine needs: without options what building and running
# it takes; --test adds what the tests and benchmarks use (GoogleTest, Google Benchmark,
# clang-format, Xvfb, tmux, PulseAudio for the benchmarks' null sink, the packaging checkers);
# --web adds the browser build and its tests. As root it runs apt-get itself; otherwise it
# prints the one line to run.
#   tools/install-deps.sh [--test] [--web]
set -euo pipefail
packages=(
    build-essential cmake pkg-config
    libsdl2-dev libx11-dev libxext-dev libpulse-dev libxmp-dev libpng-dev libgif-dev zlib1g-dev
    console-setup-linux locales
)
test_packages=(
    clang-format libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xdotool tmux ansilove pulseaudio pulseaudio-utils
    dpkg-dev man-db appstream desktop-file-utils shared-mime-info libxml2-utils lintian
)
# The browser build (emscripten, headless Chromium, and what fetches and unpacks libxmp's
# Debian source). Without root these are optional: their tests skip.
web_packages=(emscripten chromium curl dpkg-dev)
wanted=("${packages[@]}")
web_wanted=()
for option in "$@"; do
    case $option in
        --test) wanted+=("${test_packages[@]}") ;;
        --web) web_wanted=("${web_packages[@]}") ;;
        *) echo "install-deps.sh: unknown option $option (--test, --web)" >&2; exit 2 ;;
    esac
done
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
missing=()
for p in "${wanted[@]}"; do installed "$p" || missing+=("$p"); done
web_missing=()
for p in "${web_wanted[@]}"; do installed "$p" || web_missing+=("$p"); done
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
