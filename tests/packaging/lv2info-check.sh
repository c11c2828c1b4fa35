#!/usr/bin/env bash
# Reads a built LV2 bundle with LV2's own tools, not JUCE's: lilv (lv2ls, lv2info) must find the
# plug-in with its name, maker and audio ports (INPUTS in, two out), and the bundle's data, parsed by
# serd, must declare the sixteen parameters in order (JUCE's LV2 client exposes them as patch
# parameters).
# Usage: lv2info-check.sh BUNDLE URI NAME INPUTS
set -euo pipefail
bundle="$(cd "$1" && pwd)"
uri="$2"
name="$3"
inputs="$4"
# The bundle alone, in a folder of its own: lilv reads every bundle beside it.
path="$(mktemp -d)"
trap 'rm -rf "$path"' EXIT
ln -s "$bundle" "$path/"
export LV2_PATH="$path"

fail() {
    echo "FAIL: $*"
    exit 1
}

lv2ls | grep -qx "$uri" || fail "lv2ls does not list $uri"
info="$(lv2info "$uri")"
grep -qE "^\\s*Name:\\s+$name\$" <<< "$info" || fail "lv2info shows no name $name"
grep -qE '^\s*Author:\s+Corvane Audio$' <<< "$info" || fail "lv2info shows no author Corvane Audio"
grep -qE '^\s*Author Homepage:\s+https://corvane\.audio/?$' <<< "$info" || fail "lv2info shows no homepage https://corvane.audio"
# No e-mail is given, so none is shown (an empty one reads as the data file's own address).
if grep -q 'Author Email' <<< "$info"; then fail "lv2info shows an e-mail: $(grep 'Author Email' <<< "$info")"; fi

# Each port is a block; count the audio ports by direction.
ports() {
    awk -v dir="$1" '/^\tPort [0-9]+:/ { if (audio && io) n++; audio = 0; io = 0 }
                     /lv2core#AudioPort/ { audio = 1 }
                     $0 ~ "lv2core#" dir "Port" { io = 1 }
                     END { if (audio && io) n++; print n + 0 }' <<< "$info"
}
[ "$(ports Input)" = "$inputs" ] || fail "expected $inputs audio inputs, lv2info shows $(ports Input)"
[ "$(ports Output)" = 2 ] || fail "expected 2 audio outputs, lv2info shows $(ports Output)"

triples="$(serdi -i turtle -o ntriples "$bundle/dsp.ttl")"
labels=""
for parameter in $(awk -v p="<$uri>" '$1 == p && $2 == "<http://lv2plug.in/ns/ext/patch#writable>" { print $3 }' <<< "$triples"); do
    label="$(awk -v p="$parameter" '$1 == p && $2 == "<http://www.w3.org/2000/01/rdf-schema#label>"' <<< "$triples" | sed 's/^[^"]*"\(.*\)".*$/\1/')"
    labels+="$label;"
done
expected="Type;Pre-Delay;Size;Decay;Damping;Character;Modulation;Width;Low Cut;High Cut;Smart;Smart Strength;Duck;Dry/Wet;Output Gain;Freeze;"
[ "$labels" = "$expected" ] || fail "parameters read from the bundle: $labels"
echo "lv2ls/lv2info find $name by Corvane Audio (https://corvane.audio, no e-mail) with $inputs audio inputs and 2 outputs; 16 parameters declared"
