#!/usr/bin/env bash
# `cmake --install` into a temporary prefix gives a program that works from anywhere: every
# file in its place, the installed orlek2 started from an empty folder finds its data and
# saves an article under XDG_DATA_HOME (leaving the folder it was started in empty, and
# saying where the article went), orlek-view tells its version, the man pages render without
# a warning, and the desktop files pass their validators where those are installed.
#   tests/install_check.sh BUILD_DIR VERSION
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix=$root/prefix
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$root/install.log" || {
    cat "$root/install.log"
    fail "cmake --install failed"
}
for f in bin/orlek2 bin/orlek-view "share/orlek2/orlek#2.dat" share/man/man6/orlek2.6.gz \
    share/man/man1/orlek-view.1.gz share/applications/org.orlekofthevyrn.Orlek2.desktop \
    share/applications/org.orlekofthevyrn.OrlekView.desktop \
    share/icons/hicolor/scalable/apps/orlek2.svg share/icons/hicolor/scalable/apps/orlek-view.svg \
    share/mime/packages/orlek-view.xml share/metainfo/org.orlekofthevyrn.Orlek2.metainfo.xml \
    share/bash-completion/completions/orlek-view share/zsh/vendor-completions/_orlek-view \
    share/fish/vendor_completions.d/orlek-view.fish share/doc/orlek2/copyright; do
    [[ -f $prefix/$f ]] || fail "not installed: $f"
done
# Nothing of the build's own (tools, tests, benchmarks) is installed.
extra=$(cd "$prefix/bin" && ls | grep -vx -e orlek2 -e orlek-view || true)
[[ -z $extra ]] || fail "installed besides the programs: $extra"

# Opens the first article, saves it with S, and quits.
cat >"$root/save.txt" <<'KEYS'
wait 2500
key Space
wait keys
key Enter
wait 3000
key s
wait 3000
key Esc
wait 1500
key Esc
wait 1000
key Left Enter
wait 1500
key Esc
wait 3000
KEYS
mkdir "$root/empty"
code=0
(cd "$root/empty" && env -u XDG_DATA_HOME HOME="$root/home" XDG_DATA_HOME="$root/xdg" \
    ORLEK_FRONTEND=headless ORLEK_SCRIPT=../save.txt "$prefix/bin/orlek2" \
    >"$root/out" 2>"$root/err") || code=$?
[[ $code == 0 ]] || { cat "$root/out" "$root/err"; fail "the installed orlek2 ended with $code"; }
[[ ! -s $root/err ]] || { cat "$root/err"; fail "the installed orlek2 wrote to stderr"; }
left=$(ls -A "$root/empty")
[[ -z $left ]] || fail "left in the folder it was started from: $left"
[[ ! -e $root/home/.local ]] || fail "wrote under HOME although XDG_DATA_HOME is set"
work=$root/xdg/orlek2
saved=$(cd "$work" 2>/dev/null && ls -A) || fail "no folder $work"
[[ $saved == editor.txt ]] || fail "the work folder holds '$saved', not the saved article alone"
head -1 "$work/editor.txt" | grep -q '^Article: ' || fail "editor.txt is not a saved article"
last=$(tail -1 "$root/out")
[[ $last == "Saved in $work: editor.txt" ]] || fail "the last line is '$last'"

# Without XDG_DATA_HOME the folder is ~/.local/share/orlek2, made on first use.
(cd "$root/empty" && env -u XDG_DATA_HOME HOME="$root/home" ORLEK_FRONTEND=headless \
    "$prefix/bin/orlek2" -? >/dev/null) || true
[[ -d $root/home/.local/share/orlek2 ]] || fail "no ~/.local/share/orlek2"

got=$("$prefix/bin/orlek-view" --version)
[[ $got == "orlek-view $version" ]] || fail "orlek-view --version says '$got'"

for page in man6/orlek2.6.gz man1/orlek-view.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/$page" 2>&1 \
        >"$root/page.txt") || fail "man -l $page failed: $warnings"
    [[ -z $warnings ]] || fail "man -l $page warns: $warnings"
    grep -q "$version" "$root/page.txt" || fail "$page does not show the version $version"
done

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix"/share/applications/*.desktop || fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml >"$root/as.log" ||
        { cat "$root/as.log"; fail "appstreamcli validate"; }
fi
if command -v xmllint >/dev/null; then
    xmllint --noout "$prefix"/share/mime/packages/orlek-view.xml \
        "$prefix"/share/icons/hicolor/scalable/apps/*.svg || fail "xmllint"
fi
if command -v update-mime-database >/dev/null; then
    mkdir -p "$root/mime/packages"
    cp "$prefix/share/mime/packages/orlek-view.xml" "$root/mime/packages/"
    # It would note that a temporary folder is not where applications look.
    warnings=$(XDG_DATA_DIRS=$root update-mime-database "$root/mime" 2>&1)
    [[ -z $warnings ]] || fail "update-mime-database: $warnings"
    grep -q '^text/x-ansi:\*\.ans$' "$root/mime/globs" || fail "no *.ans in the file types"
    # Installed straight into the prefix, its own caches are brought up to date.
    grep -q '^text/x-ansi:\*\.ans$' "$prefix/share/mime/globs" ||
        fail "cmake --install left the prefix's file types unknown"
fi
if command -v update-desktop-database >/dev/null; then
    grep -q '^text/x-ansi=org.orlekofthevyrn.OrlekView.desktop;$' \
        "$prefix/share/applications/mimeinfo.cache" ||
        fail "cmake --install left orlek-view unknown as the opener of ANSI art"
fi

# bash completion: options, and the values of the options that take a word.
complete_words() {
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _orlek_view
        echo "${COMPREPLY[*]}"' _ "$prefix/share/bash-completion/completions/orlek-view" "$@"
}
[[ $(complete_words orlek-view --fo) == --font ]] || fail "bash completes --fo as '$(complete_words orlek-view --fo)'"
[[ $(complete_words orlek-view --kind a) == "ansi avatar adf" ]] || fail "bash completes --kind a badly"
if command -v zsh >/dev/null; then
    zsh -n "$prefix/share/zsh/vendor-completions/_orlek-view" || fail "zsh completion"
fi
if command -v fish >/dev/null; then
    fish -n "$prefix/share/fish/vendor_completions.d/orlek-view.fish" || fail "fish completion"
fi
echo "the installed tree works from an empty folder"
