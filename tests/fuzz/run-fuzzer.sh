#!/bin/bash
# Runs one fuzzer for a bounded time: first every kept reproducer, then new inputs grown from the
# seed corpus in a scratch copy (the repository's corpus is left as it is).
#   run-fuzzer.sh FUZZER SECONDS CORPUS_FOLDER REGRESSIONS_FOLDER DICTIONARY FINDINGS_FOLDER
set -euo pipefail
fuzzer=$1 seconds=$2 corpus=$3 regressions=$4 dictionary=$5 findings=$6

mkdir -p "$findings"
if compgen -G "$regressions/*" >/dev/null; then
    "$fuzzer" "$regressions"/*
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# -malloc_limit_mb catches a single unbounded allocation; -timeout a hang on one input.
"$fuzzer" -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 \
          -dict="$dictionary" -artifact_prefix="$findings/" -print_final_stats=1 \
          "$work" "$corpus"
