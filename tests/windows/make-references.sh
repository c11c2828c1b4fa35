#!/usr/bin/env bash
# What the Windows build is compared with, made by the Linux build's tools:
#   make-references.sh LINUX_TOOLS OUTPUT WINE_RUN... -- WINDOWS_TOOLS
# For each case below, its settings (NAME.settings, one "Parameter=text" a line, as a host sets
# them), the impulse response and the demo phrase (dry and wet) at 48 kHz from the Linux
# tessal-render; the editor's picture at 100 % from the Linux tessal-snapshot and the same picture
# from the Windows tessal-snapshot under wine, and one impulse response from the Windows
# tessal-render. A private home keeps user presets out.
set -euo pipefail
linux_tools="$1"
output="$2"
shift 2
wine_run=()
while [ "$1" != "--" ]; do wine_run+=("$1"); shift; done
windows_tools="$2"

# Each algorithm, SMART on and off, long and short tails, the tone and width settings.
cases=(
    "room-long-smart|Type=Room;Size=100%;Decay=7 s;Damping=4.5 kHz;Modulation=50%;High Cut=7.5 kHz;Dry/Wet=45%"
    "plate-default|Type=Plate"
    "spring-no-smart|Type=Spring;Decay=3 s;Character=70%;Smart=Off;Width=60%;Dry/Wet=50%"
    "room-duck-strong|Type=Room;Size=30%;Decay=1.2 s;Smart Strength=100%;Duck=60%;Low Cut=300 Hz;Output Gain=-3 dB"
)
# Fills settings and set_options (tessal-render's) with a case's settings.
settings_of() {
    IFS=';' read -r -a settings <<< "${1#*|}"
    set_options=()
    for setting in "${settings[@]}"; do set_options+=(--set "$setting"); done
}

rm -rf "$output"
mkdir -p "$output"
HOME="$(mktemp -d)"
export HOME
trap 'rm -rf "$HOME"' EXIT
for case in "${cases[@]}"; do
    name="${case%%|*}"
    settings_of "$case"
    printf '%s\n' "${settings[@]}" > "$output/$name.settings"
    "$linux_tools/tessal-render" "${set_options[@]}" --impulse "$output/$name.impulse.wav" > /dev/null
    "$linux_tools/tessal-render" "${set_options[@]}" --demo "$output/$name.demo" > /dev/null
done
"$linux_tools/tessal-snapshot" "$output/editor.linux.png" --zoom 100 > /dev/null
# wine maps the root of the file system to drive Z:
"${wine_run[@]}" "$windows_tools/tessal-snapshot.exe" "Z:$output/editor.windows.png" --zoom 100 > /dev/null
settings_of "${cases[0]}"
"${wine_run[@]}" "$windows_tools/tessal-render.exe" "${set_options[@]}" --impulse "Z:$output/${cases[0]%%|*}.render-tool.wav" > /dev/null
ls "$output"
