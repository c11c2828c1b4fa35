#!/usr/bin/env bash
# Fetches the four open font families the editor draws with (pinned npm packages of Google's open
# fonts), checks every file against its checksum, and puts the TrueType files with their licences
# in resources/fonts. Does nothing when they are already there and intact.
set -euo pipefail

fonts_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/resources/fonts"

# package@version | sha256 of the package tarball
packages=(
    "@expo-google-fonts/roboto-condensed@0.4.2|8c2494dd10955542501845e0308a679b0cce70bfd6dd63cf62e34ca19aac6f36"
    "@expo-google-fonts/permanent-marker@0.4.0|2c79cf1dec015491b41a15a9225af8ce1c0051474a9d94e5cc87baee9ad82041"
    "@expo-google-fonts/black-ops-one@0.4.1|2e6b6079bb09469c7ec289c4b35b1b93d2a5028a52a2ac735b207fe429aa5787"
    "@expo-google-fonts/rubik-mono-one@0.4.1|c46caa8963ea4a02c0b796c224b81e6b46475146c82019d78dace12aa16f8abc"
)
# file in the package | name in resources/fonts | sha256
files=(
    "roboto-condensed|400Regular/RobotoCondensed_400Regular.ttf|RobotoCondensedRegular.ttf|3d77ebb1e496ddf072704e61b6c9f82768a4c60a0f063936eb1964f93237d2b5"
    "roboto-condensed|700Bold/RobotoCondensed_700Bold.ttf|RobotoCondensedBold.ttf|b5144f9355fa2a666404583399b7ccffda4c9491a201e9740cd5b00656281611"
    "permanent-marker|400Regular/PermanentMarker_400Regular.ttf|PermanentMarkerRegular.ttf|4a613a4e0a67ad9c48ee6bbf664a59f73450069ad27c08d4ed21e1b9b1893590"
    "black-ops-one|400Regular/BlackOpsOne_400Regular.ttf|BlackOpsOneRegular.ttf|5d505959baae778ca9ade82c0fed076aa5109eec2a69b9104462a7bd0c728fdb"
    "rubik-mono-one|400Regular/RubikMonoOne_400Regular.ttf|RubikMonoOneRegular.ttf|09711b5ef181d57e357932e47f1dbd0aa0db66f0e6a8e1693ca96d849d9a298a"
)

intact() {
    for entry in "${files[@]}"; do
        IFS='|' read -r _ _ name sum <<< "$entry"
        [ -f "$fonts_dir/$name" ] && echo "$sum  $fonts_dir/$name" | sha256sum --check --status || return 1
    done
}

if intact; then
    exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$fonts_dir"
for entry in "${packages[@]}"; do
    IFS='|' read -r package sum <<< "$entry"
    family="${package#@expo-google-fonts/}"
    family="${family%@*}"
    (cd "$work" && npm pack --silent "$package" > "$family.name")
    tarball="$work/$(cat "$work/$family.name")"
    echo "$sum  $tarball" | sha256sum --check --status || { echo "checksum mismatch for $package" >&2; exit 1; }
    mkdir -p "$work/$family"
    tar xzf "$tarball" -C "$work/$family"
    cp "$work/$family/package/LICENSE_FONT" "$fonts_dir/$family-LICENSE.txt"
done
for entry in "${files[@]}"; do
    IFS='|' read -r family source name sum <<< "$entry"
    cp "$work/$family/package/$source" "$fonts_dir/$name"
    echo "$sum  $fonts_dir/$name" | sha256sum --check --status || { echo "checksum mismatch for $name" >&2; exit 1; }
done
echo "Fonts fetched into $fonts_dir"
