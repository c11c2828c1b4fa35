#!/usr/bin/env bash
# Cross-builds TESSAL for 64-bit Windows with Debian's mingw-w64: the VST3 bundle
# (TESSAL.vst3/Contents/x86_64-win/TESSAL.vst3, stripped), tessal-render.exe and the installer
# TESSAL-<version>-windows-x64-setup.exe. Optional argument: a JUCE 7.x checkout to build with;
# without it Debian's own JUCE is used. Debian ships no Windows builds of the libraries JUCE and
# TESSAL need (libjpeg, libpng, libsndfile, FFTW, Google Benchmark), so they are cross-built first,
# static, from Debian's source packages (zlib comes ready-made as libz-mingw-w64-dev), once per
# machine. Output in build-windows/ (TESSAL_WINDOWS_BUILD_DIR), the libraries in
# ~/.cache/tessal/windows-deps (TESSAL_WINDOWS_DEPS_DIR). TESSAL_WINDOWS_FFTW=OFF builds with
# JUCE's own transform instead of FFTW.
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/windows-toolchain.sh"

juce_dir="${1:-}"
build_dir="${TESSAL_WINDOWS_BUILD_DIR:-$TESSAL_ROOT/build-windows}"

install_missing_packages g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev nsis googletest dpf-source

# Unpacks a Debian source package (with Debian's patches) into $deps/src; prints its folder.
debian_source() {
    mkdir -p "$deps/src"
    if ! ls "$deps"/src/"$1"_*.dsc > /dev/null 2>&1; then
        if ! (cd "$deps/src" && apt-get source -q --download-only "$1" > /dev/null); then
            echo "Adding Debian's source packages (bookworm main) to apt's sources" >&2
            printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
                | as_root tee /etc/apt/sources.list.d/tessal-deb-src.sources > /dev/null
            as_root apt-get update -q >&2
            (cd "$deps/src" && apt-get source -q --download-only "$1" > /dev/null)
        fi
    fi
    local dsc
    dsc="$(ls "$deps"/src/"$1"_*.dsc | head -1)"
    rm -rf "$deps/src/$1"
    dpkg-source --no-check -x "$dsc" "$deps/src/$1" > /dev/null
    echo "$deps/src/$1"
}

# Cross-builds and installs a CMake project from Debian's sources into the prefix, once.
cmake_dependency() {
    local package="$1" made="$2"
    shift 2
    [ -f "$prefix/lib/$made" ] && return
    local source
    source="$(debian_source "$package")"
    cmake -S "$source" -B "$deps/build-$package" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$prefix" "$@"
    cmake --build "$deps/build-$package" -j"$(nproc)"
    cmake --install "$deps/build-$package"
}

build_libraries() {
    if [ ! -f "$prefix/lib/libjpeg.a" ]; then
        cmake_dependency libjpeg-turbo libjpeg.a -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
        # Debian's JUCE includes the library's internal header too, and looks for its boolean type in
        # its own namespace: the Windows configuration declares it only when no Windows header did.
        cp "$deps/src/libjpeg-turbo/jpegint.h" "$prefix/include/"
        sed -i 's|^#ifndef __RPCNDR_H__.*|#if 1 /* JUCE looks for boolean in its own namespace; the same type as rpcndr.h'"'"'s */|' \
            "$prefix/include/jconfig.h"
    fi
    cmake_dependency libpng1.6 libpng16.a -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
    cmake_dependency libsndfile libsndfile.a -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF \
        -DENABLE_EXTERNAL_LIBS=OFF -DENABLE_MPEG=OFF -DENABLE_CPACK=OFF
    # Debian's patch stops it reading its version from git tags; 0.0.0 makes it take its own.
    cmake_dependency benchmark libbenchmark.a -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_WERROR=OFF -DGIT_VERSION=0.0.0
    # FFTW as Debian builds it for amd64 (single precision, SSE and AVX codelets), so that the plans
    # compiled into TESSAL apply; its own allocator, as mingw's malloc does not align for AVX.
    if [ ! -f "$prefix/lib/libfftw3f.a" ]; then
        fftw_source="$(debian_source fftw3)"
        mkdir -p "$deps/build-fftw3"
        (cd "$deps/build-fftw3" && "$fftw_source/configure" -q --host=x86_64-w64-mingw32 --prefix="$prefix" \
            --enable-single --enable-sse --enable-avx --with-our-malloc --disable-shared --enable-static \
            --disable-fortran --disable-doc "CC=ccache x86_64-w64-mingw32-gcc-posix" "CFLAGS=-O3 -fomit-frame-pointer -fstrict-aliasing" \
            && make -j"$(nproc)" > /dev/null && make install > /dev/null)
    fi
}
timed "Windows libraries" build_libraries

windows_cmake_options "$juce_dir"
bash "$TESSAL_ROOT/scripts/fetch-fonts.sh"
PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" cmake -S "$TESSAL_ROOT" -B "$build_dir" "${windows_options[@]}" \
    -DTESSAL_BUILD_TESTS=ON -DTESSAL_BUILD_BENCHMARKS=ON \
    -DTESSAL_LINUX_BUILD_DIR="${TESSAL_LINUX_BUILD_DIR:-}" \
    -DTESSAL_USE_FFTW="${TESSAL_WINDOWS_FFTW:-ON}" -DTESSAL_FFTW3F_STATIC="$prefix/lib/libfftw3f.a" \
    -DTESSAL_FFTW3_INCLUDE="$prefix/include" -Dbenchmark_DIR="$prefix/lib/cmake/benchmark"
timed "Windows build" cmake --build "$build_dir" --target TESSAL_VST3 tessal-render TESSAL_Installer -j"$(nproc)"

bundle="$build_dir/TESSAL_artefacts/Release/VST3/TESSAL.vst3"
version="$(head -1 "$TESSAL_ROOT/VERSION")"
echo "Windows VST3: $bundle"
echo "Render tool:  $build_dir/tools/tessal-render.exe"
echo "Installer:    $build_dir/TESSAL-$version-windows-x64-setup.exe"
