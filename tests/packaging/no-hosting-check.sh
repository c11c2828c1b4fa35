#!/usr/bin/env bash
# The shipped plug-in carries no plug-in hosting: JUCE's VST3 and LV2 hosting (and the LV2
# libraries it bundles) are built only into the test hosts' copy of the shared code. Each library
# named must hold none of their classes or functions.
set -euo pipefail
status=0
for library in "$@"; do
    [ -f "$library" ] || { echo "FAIL: $library is missing"; exit 1; }
    found="$(strings "$library" | grep -E 'VST3PluginFormat|LV2PluginFormat|lilv_world_new' | head -3 || true)"
    if [ -n "$found" ]; then
        echo "FAIL: $library holds plug-in hosting code:"
        echo "$found"
        status=1
    else
        echo "ok: $library"
    fi
done
exit $status
