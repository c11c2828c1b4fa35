#!/usr/bin/env bash
# Installs what is missing, builds Release and installs TESSAL for the current user.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
configure_and_build Release -DTESSAL_BUILD_TESTS=OFF

bundle="$TESSAL_BUILD_DIR/TESSAL_artefacts/Release/VST3/TESSAL.vst3"
target="$HOME/.vst3/TESSAL.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$target"
cp -R "$bundle" "$target"
echo "Installed the VST3 plug-in at $target"

# A short demo: a sung-like phrase made in-process, and the same phrase through TESSAL's defaults.
demo_dir="${TESSAL_DEMO_DIR:-$HOME/TESSAL-demo}"
"$TESSAL_BUILD_DIR/tools/tessal-render" --demo "$demo_dir"
