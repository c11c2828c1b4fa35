#!/usr/bin/env bash
# Installs what is missing, builds Release and installs TESSAL (VST3, LV2, standalone, tools)
# for the current user; scripts/uninstall.sh removes it again.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
configure_and_build "$TESSAL_BUILD_DIR" Release -DTESSAL_BUILD_TESTS=OFF -DTESSAL_BUILD_BENCHMARKS=OFF

bash "$TESSAL_ROOT/scripts/install-user.sh"

# A short demo: a sung-like phrase made in-process, and the same phrase through TESSAL's defaults.
demo_dir="${TESSAL_DEMO_DIR:-$HOME/TESSAL-demo}"
"$TESSAL_BUILD_DIR/tools/tessal-render" --demo "$demo_dir"
