#!/usr/bin/env bash
# Installation: `cmake --install` into a prefix gives exactly the packaged set, and the user
# installation (install-user.sh) puts the same pieces in the user's folders, which uninstall.sh
# takes away again.
set -euo pipefail
build="$1"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

# The installed items: bundles as whole folders, everything else as files.
listing() {
    (cd "$1" && find . \( -name 'TESSAL.vst3' -o -name 'TESSAL*.lv2' \) -prune -print -o -type f -print | sed 's|^\./||' | sort)
}

prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" > /dev/null
expected="bin/TESSAL
bin/tessal-render
bin/tessal-snapshot
lib/clap/TESSAL.clap
lib/lv2/TESSAL-Mono.lv2
lib/lv2/TESSAL.lv2
lib/vst3/TESSAL.vst3
share/applications/tessal.desktop
share/doc/tessal/changelog.gz
share/doc/tessal/copyright
share/icons/hicolor/scalable/apps/audio.corvane.tessal.svg
share/man/man1/TESSAL.1.gz
share/man/man1/tessal-render.1.gz
share/man/man1/tessal-snapshot.1.gz
share/metainfo/audio.corvane.tessal.metainfo.xml"
[ "$(listing "$prefix")" = "$expected" ] || fail "cmake --install gave:
$(listing "$prefix")"
[ -f "$prefix/lib/vst3/TESSAL.vst3/Contents/x86_64-linux/TESSAL.so" ] || fail "VST3 bundle without its library"
[ -f "$prefix/lib/lv2/TESSAL.lv2/manifest.ttl" ] && [ -f "$prefix/lib/lv2/TESSAL.lv2/libTESSAL.so" ] || fail "LV2 bundle incomplete"
[ -f "$prefix/lib/lv2/TESSAL-Mono.lv2/manifest.ttl" ] && [ -f "$prefix/lib/lv2/TESSAL-Mono.lv2/libTESSAL-Mono.so" ] \
    || fail "mono LV2 bundle incomplete"
for program in TESSAL tessal-render tessal-snapshot; do
    [ -x "$prefix/bin/$program" ] || fail "$program is not executable"
done
# The manual pages read cleanly (groff warns of anything it cannot typeset) and name the version.
for page in "$prefix"/share/man/man1/*.1.gz; do
    warnings="$(zcat "$page" | groff -man -Tutf8 -ww 2>&1 > /dev/null)"
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
    zcat "$page" | grep -q "TESSAL $(cat "$root/VERSION")" || fail "$(basename "$page") does not name the version"
done

home="$scratch/home"
mkdir -p "$home"
HOME="$home" XDG_DATA_HOME= TESSAL_BUILD_DIR="$build" bash "$root/scripts/install-user.sh" > /dev/null
expected=".clap/TESSAL.clap
.local/bin/TESSAL
.local/bin/tessal-render
.local/bin/tessal-snapshot
.local/share/applications/tessal.desktop
.local/share/icons/hicolor/scalable/apps/audio.corvane.tessal.svg
.local/share/man/man1/TESSAL.1.gz
.local/share/man/man1/tessal-render.1.gz
.local/share/man/man1/tessal-snapshot.1.gz
.local/share/metainfo/audio.corvane.tessal.metainfo.xml
.lv2/TESSAL-Mono.lv2
.lv2/TESSAL.lv2
.vst3/TESSAL.vst3"
[ "$(listing "$home")" = "$expected" ] || fail "install-user.sh gave:
$(listing "$home")"
grep -qx "Exec=$home/.local/bin/TESSAL" "$home/.local/share/applications/tessal.desktop" || fail "desktop entry does not start the installed standalone"
desktop-file-validate "$home/.local/share/applications/tessal.desktop" || fail "the installed desktop entry is not valid"
appstreamcli validate --no-net "$home/.local/share/metainfo/audio.corvane.tessal.metainfo.xml" > "$scratch/appstream.log" \
    || fail "the installed AppStream data is not valid: $(cat "$scratch/appstream.log")"
"$home/.local/bin/tessal-render" --list-presets > /dev/null || fail "installed tessal-render does not run"
if command -v man > /dev/null; then
    PATH="$home/.local/bin:$PATH" HOME="$home" MANPATH= man -w tessal-render | grep -q "^$home/.local/share/man" \
        || fail "man does not find the installed page"
fi

HOME="$home" XDG_DATA_HOME= bash "$root/scripts/uninstall.sh" > /dev/null
[ -z "$(listing "$home")" ] || fail "uninstall.sh left:
$(listing "$home")"
echo "install, user install and uninstall give exactly the expected files"
