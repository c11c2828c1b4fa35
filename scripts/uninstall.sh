#!/usr/bin/env bash
# Removes what install.sh put in the current user's folders.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

for path in "$user_vst3" "$user_lv2" "$user_lv2_mono" "$user_clap" "$user_desktop_entry" "$user_metainfo" "$user_icon" "${user_programs[@]/#/$user_bin/}" "${user_man_pages[@]/#/$user_man/}"; do
    if [ -e "$path" ]; then
        rm -rf "$path"
        echo "Removed $path"
    fi
done
