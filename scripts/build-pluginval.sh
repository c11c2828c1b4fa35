#!/usr/bin/env bash
# Builds pluginval, the plug-in validator, for the tests: `linux` natively, `windows` with the
# mingw-w64 toolchain (after build-windows.sh has made the Windows libraries); optional second
# argument: the JUCE checkout TESSAL is built with. The sources are pluginval's release archive
# (TESSAL_PLUGINVAL_ARCHIVE, by default ../shared/tools/pluginval-*.tar.gz beside the project) or a
# checkout of it (TESSAL_PLUGINVAL_DIR). Built once per machine, in a build folder under
# ~/.cache/tessal/pluginval kept for the next run, which then only checks that it is up to date.
# Prints the program's path as its last line, or an empty line (and why, on stderr) when there
# are no sources: the tests then report pluginval as skipped.
source "$(dirname "$0")/common.sh"

platform="$1"
juce_dir="${2:-}"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/tessal/pluginval"

if [ -n "${TESSAL_PLUGINVAL_DIR:-}" ]; then
    sources="$(cd "$TESSAL_PLUGINVAL_DIR" && pwd)"
    id="checkout-$(echo "$sources" | sha256sum | cut -c1-12)"
else
    archive="${TESSAL_PLUGINVAL_ARCHIVE:-$(ls "$TESSAL_ROOT"/../shared/tools/pluginval-*.tar.gz 2> /dev/null | tail -1)}"
    if [ -z "$archive" ] || [ ! -f "$archive" ]; then
        echo "pluginval: no sources (no archive at ../shared/tools/pluginval-*.tar.gz beside the project," \
            "TESSAL_PLUGINVAL_ARCHIVE or TESSAL_PLUGINVAL_DIR): its tests will be skipped" >&2
        echo
        exit 0
    fi
    id="$(basename "$archive" .tar.gz)-$(sha256sum "$archive" | cut -c1-12)"
    sources="$cache/$id/src"
    if [ ! -f "$sources/CMakeLists.txt" ]; then
        rm -rf "$sources" && mkdir -p "$sources"
        tar -xzf "$archive" -C "$sources" --strip-components=1
    fi
fi
[ -n "$juce_dir" ] && id="$id-juce-$(cd "$juce_dir" && pwd | sha256sum | cut -c1-12)"
wrapper="$TESSAL_ROOT/tests/pluginval/CMakeLists.txt"
# A change to how it is built makes a new build folder.
build="$cache/$id/$platform-$(cat "$wrapper" "$TESSAL_ROOT/cmake/MingwW64.cmake" | sha256sum | cut -c1-12)"
project="$build/project"

case "$platform" in
    linux)
        configure=(cmake -DCMAKE_BUILD_TYPE=Release -DTESSAL_JUCE_DIR="$juce_dir")
        program="$build/pluginval/pluginval_artefacts/Release/pluginval"
        ;;
    windows)
        source "$TESSAL_ROOT/scripts/windows-toolchain.sh"
        toolchain="$project/$(basename "$toolchain")" # the copy made below
        windows_cmake_options "$juce_dir"
        configure=(env PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" cmake "${windows_options[@]}")
        program="$build/pluginval/pluginval_artefacts/Release/pluginval.exe"
        ;;
    *)
        echo "usage: build-pluginval.sh linux|windows [JUCE_DIR]" >&2
        exit 2
        ;;
esac

{
    if [ ! -f "$build/CMakeCache.txt" ]; then
        mkdir -p "$project" && cp "$wrapper" "$TESSAL_ROOT/cmake/MingwW64.cmake" "$project/"
        "${configure[@]}" -S "$project" -B "$build" -DPLUGINVAL_SOURCE_DIR="$sources"
    fi
    cmake --build "$build" --target pluginval -j"$(nproc)"
} >&2
echo "$program"
