#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite with CTest: first the
# Release build, then the Windows build's checks under wine (scripts/test-windows.sh), then the
# checking build (clang with AddressSanitizer and UndefinedBehaviorSanitizer: the whole suite again,
# and each fuzzer for a bounded run). TESSAL_WINDOWS_CHECKS=0 and TESSAL_CHECKING_BUILD=0 skip those.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

timed "packages" install_missing_packages "${TESSAL_TEST_PACKAGES[@]}"
check_formatting
pluginval="$(timed "pluginval" bash "$TESSAL_ROOT/scripts/build-pluginval.sh" linux | tail -1)"
timed "Release build" configure_and_build "$TESSAL_BUILD_DIR" Release -DTESSAL_BUILD_TESTS=ON -DTESSAL_BUILD_BENCHMARKS=ON \
    -DTESSAL_WARNINGS_AS_ERRORS=ON -DTESSAL_PLUGINVAL="$pluginval"
timed "Release suite" run_ctest "$TESSAL_BUILD_DIR"

if [ "${TESSAL_WINDOWS_CHECKS:-1}" != 0 ]; then
    timed "Windows, all" bash "$TESSAL_ROOT/scripts/test-windows.sh"
fi

if [ "${TESSAL_CHECKING_BUILD:-1}" != 0 ]; then
    # Line tables only: enough for the sanitizers' reports, and much quicker to build than full debug info.
    CC=clang CXX=clang++ timed "checking build" configure_and_build "$TESSAL_CHECK_BUILD_DIR" RelWithDebInfo -DTESSAL_FUZZERS=ON \
        -DTESSAL_BUILD_BENCHMARKS=OFF -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG"
    timed "checking suite" run_ctest "$TESSAL_CHECK_BUILD_DIR"
fi
