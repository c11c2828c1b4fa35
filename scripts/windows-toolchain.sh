# Shared by the Windows build scripts (sourced after common.sh): where the cross-built libraries
# live, and the CMake options that build with Debian's mingw-w64 against them, statically.
deps="${TESSAL_WINDOWS_DEPS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tessal/windows-deps}"
prefix="$deps/prefix"
toolchain="$TESSAL_ROOT/cmake/MingwW64.cmake"

# windows_cmake_options [JUCE_DIR]: fills windows_options, for Debian's JUCE or the checkout given.
# Configure with PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig": pkg-config then finds the Windows
# libsndfile through the prefix path too (an upstream JUCE clears PKG_CONFIG_LIBDIR while it
# builds its native helper).
windows_cmake_options() {
    local juce_option=(-DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5)
    [ -n "${1:-}" ] && juce_option=(-DTESSAL_JUCE_DIR="$1")
    local static_link="-L$prefix/lib -static -static-libgcc -static-libstdc++"
    windows_options=(
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release "${juce_option[@]}" -DCMAKE_PREFIX_PATH="$prefix"
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
        -DCMAKE_C_FLAGS="-I$prefix/include" -DCMAKE_CXX_FLAGS="-I$prefix/include"
        -DCMAKE_SHARED_LINKER_FLAGS="$static_link" -DCMAKE_MODULE_LINKER_FLAGS="$static_link"
        -DCMAKE_EXE_LINKER_FLAGS="$static_link"
        "-DCMAKE_CXX_STANDARD_LIBRARIES=-lpng16 -ljpeg -lz -lkernel32 -luser32 -lgdi32 -lwinspool -lshell32 -lole32 -loleaut32 -luuid -lcomdlg32 -ladvapi32"
    )
}
