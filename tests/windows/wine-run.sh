#!/bin/sh
# Runs a Windows program of the test suite under wine: wine-run.sh PREFIX PROGRAM [ARGS...].
# PREFIX is the build's own wine prefix, made on first use (so nothing installed in the user's
# prefixes counts); wine's debug output is off. Without an X display the program gets a virtual one.
prefix="$1"
shift
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" sh "$0" "$prefix" "$@"
fi
if command -v wine > /dev/null; then wine=wine; else wine=/usr/lib/wine/wine64; fi
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$prefix/system.reg" ]; then
    mkdir -p "$(dirname "$prefix")"
    flock "$prefix.lock" sh -c '[ -f "$WINEPREFIX/system.reg" ] || "$1" wineboot --init > /dev/null 2>&1' sh "$wine"
fi
exec "$wine" "$@"
