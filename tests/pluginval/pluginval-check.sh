#!/usr/bin/env bash
# pluginval at its highest strictness on a built bundle, in process (its report goes straight to
# the test's output, which CTest prints when the test fails):
#   pluginval-check.sh PLUGINVAL BUNDLE [RUNNER ...]
# RUNNER runs the program (wine for the Windows build). Without a PLUGINVAL (no sources were
# found for it) the test is skipped, and says so.
set -uo pipefail
pluginval="$1" bundle="$2"
shift 2
if [ -z "$pluginval" ]; then
    echo "pluginval skipped: it was not built (scripts/build-pluginval.sh found no sources for it)"
    exit 77
fi
"$@" "$pluginval" --strictness-level 10 --validate-in-process --timeout-ms 300000 --validate "$bundle"
