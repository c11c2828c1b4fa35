#!/usr/bin/env bash
# The Windows build's checks, under wine: builds the Windows bundle, tools and installer
# (build-windows.sh, with the JUCE checkout given as argument, if any), the Linux tools that the
# Windows renders and editor picture are compared with (in the Release build, build/), the Windows
# test host, and pluginval when TESSAL_PLUGINVAL_DIR names a checkout of it (v1.0.3 builds against
# JUCE 7.0.5); then runs them all with CTest, on a virtual X display where there is none.
source "$(dirname "$0")/common.sh"

install_missing_packages wine64
windows_build="${TESSAL_WINDOWS_BUILD_DIR:-$TESSAL_ROOT/build-windows}"

bash "$TESSAL_ROOT/scripts/fetch-fonts.sh"
cmake -S "$TESSAL_ROOT" -B "$TESSAL_BUILD_DIR" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$TESSAL_BUILD_DIR" --target tessal-render tessal-snapshot -j"$(nproc)"

TESSAL_LINUX_BUILD_DIR="$TESSAL_BUILD_DIR" bash "$TESSAL_ROOT/scripts/build-windows.sh" "$@"
pluginval="$(timed "Windows pluginval" bash "$TESSAL_ROOT/scripts/build-pluginval.sh" windows "$@" | tail -1)"
cmake -B "$windows_build" -DTESSAL_PLUGINVAL="$pluginval" > /dev/null
timed "Windows test build" cmake --build "$windows_build" --target tessal_windows_host_tests tessal_windows_clap_tests tessal-snapshot tessal_benchmarks \
    TESSAL_Installer -j"$(nproc)"
timed "Windows suite" run_ctest "$windows_build"
