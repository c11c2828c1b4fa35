#!/usr/bin/env bash
# The standalone application starts without a sound card, shows its window, stays up for a few
# seconds and quits cleanly when asked (SIGINT, as from a terminal's Ctrl+C).
set -uo pipefail
app="$1"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

HOME="$home" "$app" &
pid=$!
sleep 5
if ! kill -0 "$pid" 2> /dev/null; then
    wait "$pid"
    echo "FAIL: the standalone ended early (exit $?)"
    exit 1
fi
if ! xwininfo -root -tree | grep -q '"TESSAL"'; then
    echo "FAIL: no TESSAL window on the display"
    kill -9 "$pid"
    exit 1
fi

kill -INT "$pid"
for _ in $(seq 50); do
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.2
done
if kill -0 "$pid" 2> /dev/null; then
    echo "FAIL: the standalone did not quit within 10 s of the request"
    kill -9 "$pid"
    exit 1
fi
wait "$pid"
status=$?
if [ "$status" -ne 0 ]; then
    echo "FAIL: the standalone quit with status $status"
    exit 1
fi
echo "standalone started, showed its window and quit cleanly"
