#!/usr/bin/env bash
# Qtractor's plug-in scanner, a CLAP host of its own, lists TESSAL.clap as TESSAL with two audio
# inputs and two outputs, no MIDI, sixteen parameters and an editor.
set -euo pipefail
clap="$1"
scanner="$(dpkg -L qtractor 2> /dev/null | grep '/qtractor_plugin_scan$' | head -1 || true)"
[ -x "$scanner" ] || { echo "FAIL: Qtractor's scanner is not installed (package qtractor)"; exit 1; }
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

output="$(echo "CLAP:$clap" | HOME="$home" timeout 60 "$scanner" 2>&1 || true)"
line="$(grep '^CLAP|' <<< "$output" || true)"
[ -n "$line" ] || { echo "FAIL: the scanner listed nothing: $output"; exit 1; }
IFS='|' read -r _ name audio midi parameters flags path _ <<< "$line"
status=0
check() {
    if [ "$2" != "$3" ]; then
        echo "FAIL: $1 is '$2', not '$3' ($line)"
        status=1
    fi
}
check name "$name" TESSAL
check "audio inputs:outputs" "$audio" 2:2
check "MIDI inputs:outputs" "$midi" 0:0
check "parameters in:out" "$parameters" 16:0
check path "$path" "$clap"
[[ ",$flags," == *,GUI,* ]] || { echo "FAIL: no editor among '$flags' ($line)"; status=1; }
[ $status -ne 0 ] || echo "Qtractor lists $name: audio $audio, MIDI $midi, parameters $parameters, $flags"
exit $status
