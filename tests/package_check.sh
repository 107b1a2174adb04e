#!/usr/bin/env bash
# `cpack -G DEB` makes orlek2_VERSION_ARCH.deb: the installed tree under /usr and nothing
# else, a Depends line from dpkg-shlibdeps naming the libraries the programs link (and no
# build-time or test package), and, where lintian is installed, no error or warning from it.
#   tests/package_check.sh BUILD_DIR VERSION
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2
command -v dpkg-deb >/dev/null || { echo "SKIP: no dpkg-deb"; exit 77; }
command -v dpkg-shlibdeps >/dev/null || { echo "SKIP: no dpkg-shlibdeps (dpkg-dev)"; exit 77; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$root" >"$root/cpack.log" 2>&1 ||
    { cat "$root/cpack.log"; fail "cpack failed"; }
deb=$root/orlek2_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || { ls "$root"; fail "no $(basename "$deb")"; }

dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sed 's|^\./||' | sort >"$root/files"
sort >"$root/want" <<FILES
usr/bin/orlek-view
usr/bin/orlek2
usr/share/applications/org.orlekofthevyrn.Orlek2.desktop
usr/share/applications/org.orlekofthevyrn.OrlekView.desktop
usr/share/bash-completion/completions/orlek-view
usr/share/doc/orlek2/README.md
usr/share/doc/orlek2/changelog.gz
usr/share/doc/orlek2/copyright
usr/share/fish/vendor_completions.d/orlek-view.fish
usr/share/icons/hicolor/scalable/apps/orlek-view.svg
usr/share/icons/hicolor/scalable/apps/orlek2.svg
usr/share/man/man1/orlek-view.1.gz
usr/share/man/man6/orlek2.6.gz
usr/share/metainfo/org.orlekofthevyrn.Orlek2.metainfo.xml
usr/share/mime/packages/orlek-view.xml
usr/share/orlek2/orlek#2.dat
usr/share/zsh/vendor-completions/_orlek-view
FILES
diff -u "$root/want" "$root/files" || fail "the package's files differ"

[[ $(dpkg-deb -f "$deb" Package) == orlek2 ]] || fail "the package is not named orlek2"
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "the package's version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libsdl2-2.0-0 libxmp4 libpng16-16; do
    [[ ", $depends," == *", $lib "* ]] || fail "Depends lacks $lib: $depends"
done
for dev in -dev gtest benchmark clang emscripten chromium; do
    [[ $depends != *$dev* ]] || fail "Depends names a build or test package ($dev): $depends"
done

if command -v lintian >/dev/null; then
    lintian --fail-on error,warning "$deb" >"$root/lintian.log" 2>&1 ||
        { cat "$root/lintian.log"; fail "lintian"; }
fi
echo "the package holds the tree and depends on $depends"
