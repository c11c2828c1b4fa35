#!/usr/bin/env bash
# Cross-builds the Windows VST3 (TESSAL.vst3/Contents/x86_64-win/TESSAL.vst3, stripped) with
# Debian's mingw-w64 and Debian's own JUCE. Debian's JUCE leaves out JUCE's bundled libjpeg and
# libpng, so both are cross-built first from Debian's source packages (zlib comes ready-made as
# libz-mingw-w64-dev). Optional argument: a JUCE 7.x checkout to build with instead.
# Output in build-windows/ (TESSAL_WINDOWS_BUILD_DIR), the libraries in build-windows-deps/.
source "$(dirname "$0")/common.sh"

juce_dir="${1:-}"
build_dir="${TESSAL_WINDOWS_BUILD_DIR:-$TESSAL_ROOT/build-windows}"
deps="${TESSAL_WINDOWS_DEPS_DIR:-$TESSAL_ROOT/build-windows-deps}"
toolchain="$TESSAL_ROOT/cmake/MingwW64.cmake"

install_missing_packages g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev

# libjpeg-turbo and libpng, static, from Debian's sources (a deb-src entry is added if none is set).
if [ ! -f "$deps/prefix/lib/libpng16.a" ] || [ ! -f "$deps/prefix/lib/libjpeg.a" ]; then
    mkdir -p "$deps/src"
    if ! (cd "$deps/src" && apt-get source -q --download-only libjpeg-turbo libpng1.6); then
        echo "Adding Debian's source packages (bookworm main) to apt's sources"
        printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
            | as_root tee /etc/apt/sources.list.d/tessal-deb-src.sources > /dev/null
        as_root apt-get update -q
        (cd "$deps/src" && apt-get source -q --download-only libjpeg-turbo libpng1.6)
    fi
    (cd "$deps/src" && for archive in libjpeg-turbo_*.orig.tar.gz libpng1.6_*.orig.tar.gz; do tar xzf "$archive"; done)
    jpeg_src="$(ls -d "$deps"/src/libjpeg-turbo-*/ | head -1)"
    png_src="$(ls -d "$deps"/src/libpng-*/ | head -1)"
    cmake -S "$jpeg_src" -B "$deps/build-jpeg" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DCMAKE_INSTALL_PREFIX="$deps/prefix"
    cmake --build "$deps/build-jpeg" -j"$(nproc)"
    cmake --install "$deps/build-jpeg"
    # JUCE reads the library's internal header too, and looks for its boolean type in its own
    # namespace: the Windows configuration declares it only when no Windows header did already.
    cp "$jpeg_src/jpegint.h" "$deps/prefix/include/"
    sed -i 's|^#ifndef __RPCNDR_H__.*|#if 1 /* JUCE looks for boolean in its own namespace; the same type as rpcndr.h'"'"'s */|' \
        "$deps/prefix/include/jconfig.h"
    cmake -S "$png_src" -B "$deps/build-png" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DCMAKE_INSTALL_PREFIX="$deps/prefix"
    cmake --build "$deps/build-png" -j"$(nproc)"
    cmake --install "$deps/build-png"
fi

juce_option=(-DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5)
[ -n "$juce_dir" ] && juce_option=(-DTESSAL_JUCE_DIR="$juce_dir")
static_link="-L$deps/prefix/lib -static -static-libgcc -static-libstdc++"
bash "$TESSAL_ROOT/scripts/fetch-fonts.sh"
cmake -S "$TESSAL_ROOT" -B "$build_dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    "${juce_option[@]}" -DTESSAL_BUILD_TESTS=OFF -DTESSAL_BUILD_BENCHMARKS=OFF -DTESSAL_USE_FFTW=OFF \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    -DCMAKE_C_FLAGS="-I$deps/prefix/include" -DCMAKE_CXX_FLAGS="-I$deps/prefix/include" \
    -DCMAKE_SHARED_LINKER_FLAGS="$static_link" -DCMAKE_MODULE_LINKER_FLAGS="$static_link" \
    -DCMAKE_EXE_LINKER_FLAGS="$static_link" \
    "-DCMAKE_CXX_STANDARD_LIBRARIES=-lpng16 -ljpeg -lz -lkernel32 -luser32 -lgdi32 -lwinspool -lshell32 -lole32 -loleaut32 -luuid -lcomdlg32 -ladvapi32"
cmake --build "$build_dir" --target TESSAL_VST3 -j"$(nproc)"

plugin="$build_dir/TESSAL_artefacts/Release/VST3/TESSAL.vst3/Contents/x86_64-win/TESSAL.vst3"
x86_64-w64-mingw32-strip "$plugin"
echo "Windows VST3: $build_dir/TESSAL_artefacts/Release/VST3/TESSAL.vst3"
