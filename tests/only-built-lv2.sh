#!/bin/sh
# Runs a test program where the system's LV2 folders look empty, so that an LV2 host it creates
# sees the built bundle and nothing the machine has installed (JUCE's LV2 hosting always loads
# /usr/lib/lv2 and /usr/local/lib/lv2). A private mount namespace holds the empty folders; where
# the system allows none, the program runs as it is and says so.
if [ "$(id -u)" -eq 0 ]; then
    namespace="unshare --mount"
else
    namespace="unshare --user --map-root-user --mount"
fi
if ! $namespace sh -c 'mount --bind /tmp /tmp' > /dev/null 2>&1; then
    echo "note: no private mount namespace here; the system's LV2 folders stay visible" >&2
    exec "$@"
fi

empty="$(mktemp -d)"
trap 'rmdir "$empty"' EXIT
$namespace sh -c 'for folder in /usr/lib/lv2 /usr/local/lib/lv2 /usr/lib64/lv2 /usr/local/lib64/lv2; do
                      if [ -d "$folder" ]; then mount --bind "$1" "$folder" || exit 1; fi
                  done
                  shift
                  exec "$@"' sh "$empty" "$@"
