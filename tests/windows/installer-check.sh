#!/usr/bin/env bash
# Runs the Windows installer silently under wine in a prefix of its own, checks what it installed
# (the bundle and the CLAP as built, the uninstaller, the entry in the installed programs), then
# uninstalls and checks that nothing is left: installer-check.sh WINE_RUN_SCRIPT PREFIX INSTALLER
# BUNDLE [CLAP]
set -euo pipefail
wine_run="$1" prefix="$2" installer="$3" bundle="$4" clap="${5:-}"
rm -rf "$prefix"
run() { sh "$wine_run" "$prefix" "$@"; }
wineserver="$(command -v wineserver || echo /usr/lib/wine/wineserver)"
# Silent NSIS programs hand over to a copy of themselves and return at once: wait for the prefix's
# programs to end.
settle() { WINEPREFIX="$prefix" "$wineserver" -w; }
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvane Audio TESSAL'
fail() { echo "FAIL: $*" >&2; exit 1; }

run "$installer" /S
settle
installed="$prefix/drive_c/Program Files/Common Files/VST3/TESSAL.vst3"
uninstaller="$prefix/drive_c/Program Files/Corvane Audio/TESSAL/Uninstall TESSAL.exe"
installed_clap="$prefix/drive_c/Program Files/Common Files/CLAP/TESSAL.clap"
diff -r "$bundle" "$installed" || fail "the installed bundle differs from the build's"
if [ -n "$clap" ]; then
    cmp "$clap" "$installed_clap" || fail "the installed CLAP differs from the build's"
    echo "installed: Common Files/CLAP/TESSAL.clap"
fi
[ -f "$uninstaller" ] || fail "no uninstaller at $uninstaller"
run reg query "$key" /v QuietUninstallString | tr -d '\r' | grep -q 'Uninstall TESSAL.exe" /S' \
    || fail "no uninstall entry in the registry"
echo "installed: $(cd "$installed" && find . -type f | sort | tr '\n' ' ')"

run "$uninstaller" /S
settle
[ ! -e "$installed" ] || fail "the bundle is still there after uninstalling"
[ ! -e "$installed_clap" ] || fail "the CLAP is still there after uninstalling"
[ ! -e "$prefix/drive_c/Program Files/Corvane Audio" ] || fail "the uninstaller's folder is still there"
if run reg query "$key" > /dev/null 2>&1; then fail "the uninstall entry is still in the registry"; fi
echo "uninstalled: plug-ins, uninstaller and registry entry gone"
rm -rf "$prefix"
