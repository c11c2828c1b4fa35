#!/usr/bin/env bash
# Copies a finished build into the current user's folders: the VST3 and LV2 bundles (the LV2 in
# stereo and for mono tracks), the CLAP, the standalone application and the command-line tools
# with their manual pages, and for the standalone a desktop entry, its icon and its AppStream data.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build_type="$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$TESSAL_BUILD_DIR/CMakeCache.txt")"
artefacts="$TESSAL_BUILD_DIR/TESSAL_artefacts/${build_type}"

copy_bundle() {
    mkdir -p "$(dirname "$2")"
    rm -rf "$2"
    cp -R "$1" "$2"
    echo "Installed $2"
}
copy_bundle "$artefacts/VST3/TESSAL.vst3" "$user_vst3"
copy_bundle "$artefacts/LV2/TESSAL.lv2" "$user_lv2"
copy_bundle "$artefacts/LV2/TESSAL-Mono.lv2" "$user_lv2_mono"
if [ -f "$artefacts/CLAP/TESSAL.clap" ]; then
    mkdir -p "$(dirname "$user_clap")"
    install -m 755 "$artefacts/CLAP/TESSAL.clap" "$user_clap"
    echo "Installed $user_clap"
fi

mkdir -p "$user_bin"
install -m 755 "$artefacts/Standalone/TESSAL" "$user_bin/TESSAL"
install -m 755 "$TESSAL_BUILD_DIR/tools/tessal-render" "$TESSAL_BUILD_DIR/tools/tessal-snapshot" "$user_bin/"
echo "Installed ${user_programs[*]} in $user_bin"

mkdir -p "$user_man"
for page in "${user_man_pages[@]}"; do
    install -m 644 "$TESSAL_BUILD_DIR/docs/man/$page" "$user_man/$page"
done
echo "Installed the manual pages in $user_man"

mkdir -p "$(dirname "$user_desktop_entry")"
sed "s|^Exec=.*|Exec=$user_bin/TESSAL|" "$TESSAL_ROOT/resources/tessal.desktop" > "$user_desktop_entry"
echo "Installed $user_desktop_entry"
install -D -m 644 "$TESSAL_BUILD_DIR/share/metainfo/audio.corvane.tessal.metainfo.xml" "$user_metainfo"
install -D -m 644 "$TESSAL_ROOT/resources/audio.corvane.tessal.svg" "$user_icon"
echo "Installed $user_metainfo and $user_icon"
