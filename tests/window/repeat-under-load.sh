#!/usr/bin/env bash
# Runs the real-window tests again and again as CI runs them (CTest, two at a time, each on its own
# virtual display) while a busy loop keeps one more core loaded, and counts the runs that failed:
# the check that the window tests are steady under load.
#   bash tests/window/repeat-under-load.sh BUILD_DIR [RUNS] [LOG_DIR]
set -uo pipefail
build_dir="$(cd "$1" && pwd)"
runs="${2:-100}"
logs="${3:-$build_dir/window-repeats}"
mkdir -p "$logs"

# The load: one process spinning for as long as the runs last.
(while :; do :; done) &
load=$!
trap 'kill $load 2> /dev/null' EXIT

failed=0
for ((run = 1; run <= runs; ++run)); do
    if (cd "$build_dir" && ctest -L '^window$' --output-on-failure -j2 > "$logs/run-$run.log" 2>&1); then
        rm "$logs/run-$run.log"
    else
        failed=$((failed + 1))
        echo "run $run failed: $(grep -E '^\s*[0-9]+ - ' "$logs/run-$run.log" | tr -s ' ' | tr '\n' ';')"
    fi
done
echo "$failed of $runs runs failed (logs of the failures in $logs)"
[ "$failed" -eq 0 ]
