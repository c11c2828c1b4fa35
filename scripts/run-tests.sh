#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite with CTest.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
configure_and_build Release -DTESSAL_BUILD_TESTS=ON

cd "$TESSAL_BUILD_DIR"
# Editor and hosting tests want an X display; a virtual one serves where there is none.
if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 2560x1600x24" ctest --output-on-failure -j"$(nproc)"
else
    ctest --output-on-failure -j"$(nproc)"
fi
