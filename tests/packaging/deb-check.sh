#!/usr/bin/env bash
# The Debian package, as `cpack -G DEB` makes it from the build: its name, its dependencies, the
# files it installs (unpacked into a scratch root with dpkg -x), stripped binaries that run, a valid
# desktop entry and AppStream data, and no error or warning from lintian where lintian is installed.
set -euo pipefail
build="$(cd "$1" && pwd)"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
version="$(cat "$root/VERSION")"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" > "$scratch/cpack.log" 2>&1 || fail "cpack: $(tail -5 "$scratch/cpack.log")"
deb="$scratch/out/tessal_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$scratch/out")"

[ "$(dpkg-deb -f "$deb" Package)" = tessal ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libc6 libstdc++6 libsndfile1 libfreetype6 libasound2; do
    grep -q "\b$library\b" <<< "$depends" || fail "Depends lacks $library: $depends"
done

[ "$(dpkg-deb -f "$deb" Suggests)" = "jackd2 | pipewire-jack" ] || fail "Suggests: $(dpkg-deb -f "$deb" Suggests)"

dpkg -x "$deb" "$scratch/root"
listing="$(cd "$scratch/root" && find . \( -name 'TESSAL.vst3' -o -name 'TESSAL*.lv2' \) -prune -print -o -type f -print | sed 's|^\./||' | sort)"
expected="usr/bin/TESSAL
usr/bin/tessal-render
usr/bin/tessal-snapshot
usr/lib/clap/TESSAL.clap
usr/lib/lv2/TESSAL-Mono.lv2
usr/lib/lv2/TESSAL.lv2
usr/lib/vst3/TESSAL.vst3
usr/share/applications/tessal.desktop
usr/share/doc/tessal/changelog.gz
usr/share/doc/tessal/copyright
usr/share/icons/hicolor/scalable/apps/audio.corvane.tessal.svg
usr/share/man/man1/TESSAL.1.gz
usr/share/man/man1/tessal-render.1.gz
usr/share/man/man1/tessal-snapshot.1.gz
usr/share/metainfo/audio.corvane.tessal.metainfo.xml"
[ "$listing" = "$expected" ] || fail "the package holds:
$listing"
for binary in usr/bin/TESSAL usr/bin/tessal-render usr/bin/tessal-snapshot usr/lib/clap/TESSAL.clap usr/lib/lv2/TESSAL.lv2/libTESSAL.so \
              usr/lib/lv2/TESSAL-Mono.lv2/libTESSAL-Mono.so               usr/lib/vst3/TESSAL.vst3/Contents/x86_64-linux/TESSAL.so; do
    [ -f "$scratch/root/$binary" ] || fail "no $binary"
    if readelf --sections "$scratch/root/$binary" | grep -q '\.symtab'; then fail "$binary is not stripped"; fi
done
[ "$("$scratch/root/usr/bin/tessal-render" --version)" = "tessal-render $version" ] || fail "the packaged tessal-render does not run"

# The desktop's own validators: the menu entry, and the AppStream data software catalogues read
# (offline: the screenshot's address is not fetched), which names that entry, the icon it shows
# and the package's version as its newest release.
desktop-file-validate "$scratch/root/usr/share/applications/tessal.desktop" || fail "the desktop entry is not valid"
metainfo="$scratch/root/usr/share/metainfo/audio.corvane.tessal.metainfo.xml"
appstreamcli validate --no-net "$metainfo" > "$scratch/appstream.log" || fail "AppStream: $(cat "$scratch/appstream.log")"
grep -q '<launchable type="desktop-id">tessal.desktop</launchable>' "$metainfo" || fail "the AppStream data names no tessal.desktop"
grep -qx "Icon=audio.corvane.tessal" "$scratch/root/usr/share/applications/tessal.desktop" || fail "the desktop entry shows no icon"
newest="$(grep -o '<release version="[^"]*" date="[0-9-]*"' "$metainfo" | head -1)"
[ "$newest" = "<release version=\"$version\" date=\"$(dpkg-parsechangelog -l "$build/docs/debian/changelog" -S Date | xargs -I{} date -u -d {} +%F)\"" ] \
    || fail "the newest release in the AppStream data is $newest, not the changelog's $version"

# One warning is CPack's own: it calls ldconfig after installing and removing any package with a
# shared object under /usr/lib/<folder>, as the CLAP in /usr/lib/clap is (harmless; not to be
# turned off). Any other warning, and any error, fails.
if command -v lintian > /dev/null; then
    complaints="$(lintian "$deb" 2>&1 | grep -E '^(E|W):' | grep -vE '^W: tessal: maintscript-calls-ldconfig \[post(inst|rm)\]$' || true)"
    [ -z "$complaints" ] || fail "lintian: $complaints"
fi
echo "$(basename "$deb"): $(dpkg-deb -f "$deb" Installed-Size) KB installed, depends on $depends"
