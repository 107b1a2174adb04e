#!/usr/bin/env bash
# Builds the magazine with emscripten: web/build.sh NATIVE_BUILD WORK_DIR PAGE_DIR
#   NATIVE_BUILD  a built native tree (the tools' generated sources and orlek#2.dat)
#   WORK_DIR      emscripten's build tree, with libxmp fetched and built in it once
#   PAGE_DIR      where the page goes: index.html and its files
# libxmp comes as Debian's source package of the version the native build links (4.5.0-2),
# so that both play the modules alike; nothing of it is kept beside the project's sources.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
native=$(realpath "$1")
work=$(realpath -m "$2")
page=$(realpath -m "$3")
# Debian's emscripten finds the node modules its optimising link steps need only so.
export NODE_PATH=/usr/share/nodejs

xmp_version=4.5.0-2
xmp_dsc_sha256=297c6501bb8352b95739d73c7ee053426cf30879a082689374bc2d929ed3a958
xmp_pool=${DEBIAN_MIRROR:-http://deb.debian.org/debian}/pool/main/libx/libxmp
xmp=$work/libxmp

build_xmp() {
    local dl=$work/libxmp-source
    rm -rf "$dl" "$xmp"
    mkdir -p "$dl"
    local dsc=libxmp_$xmp_version.dsc
    for f in "$dsc" libxmp_${xmp_version%-*}.orig.tar.gz libxmp_$xmp_version.debian.tar.xz; do
        curl -fsSL --retry 3 -o "$dl/$f" "$xmp_pool/$f"
    done
    echo "$xmp_dsc_sha256  $dl/$dsc" | sha256sum -c --quiet -
    # dpkg-source checks the tarballs against the checksums the .dsc lists (the .dsc itself is
    # pinned above, so the archive's signature, which needs Debian's keyring, is not needed).
    dpkg-source -x "$dl/$dsc" "$dl/src" >"$dl/unpack.log" 2>&1 || {
        cat "$dl/unpack.log" >&2
        exit 1
    }
    (cd "$dl/src" &&
        emconfigure ./configure --host=wasm32-unknown-emscripten --disable-shared \
            --enable-static --prefix="$xmp" >"$dl/configure.log" 2>&1 &&
        emmake make -j"$(nproc)" >"$dl/make.log" 2>&1 &&
        emmake make install >>"$dl/make.log" 2>&1) || {
        tail -n 20 "$dl"/*.log >&2
        echo "web/build.sh: building libxmp failed" >&2
        exit 1
    }
    rm -rf "$dl"
}

[ -f "$xmp/lib/libxmp.a" ] || build_xmp
emcmake cmake -S "$here" -B "$work/cmake" -DCMAKE_BUILD_TYPE=Release \
    -DORLEK_NATIVE_BUILD="$native" -DORLEK_XMP_PREFIX="$xmp" -DORLEK_PAGE_DIR="$page" >/dev/null
cmake --build "$work/cmake" -j"$(nproc)"
