# Shared by the set-up scripts: installs missing Debian packages, configures and builds.
set -euo pipefail

TESSAL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TESSAL_BUILD_DIR="${TESSAL_BUILD_DIR:-$TESSAL_ROOT/build}"
TESSAL_CHECK_BUILD_DIR="${TESSAL_CHECK_BUILD_DIR:-$TESSAL_ROOT/build-check}"
export DEBIAN_FRONTEND=noninteractive
# Lets ccache reuse objects between checkouts in different folders (CI builds a fresh clone).
export CCACHE_BASEDIR="$TESSAL_ROOT"
export CCACHE_NOHASHDIR=true

TESSAL_PACKAGES=(
    cmake g++ make pkg-config ccache git libsndfile1-dev
    juce-modules-source libfreetype-dev libasound2-dev libx11-dev libxext-dev libxrandr-dev
    libxinerama-dev libxcursor-dev libxcomposite-dev
    libfftw3-dev libgtest-dev libbenchmark-dev xvfb xauth x11-utils xdotool lilv-utils serdi clang dpf-source
    libjack-jackd2-dev
)
# Only the tests want these: other LV2 plug-ins and the bundles that define LV2 itself, as a musician's
# machine has them (the LV2 host tests must not see them), the peer the benchmarks compare with, and
# the synthesiser and General MIDI instruments SMART is measured on, Qtractor, whose scanner
# loads the CLAP, a JACK server the standalone is played through, and the validators of the desktop
# entry and the AppStream data. (The build takes JACK 2's headers, which FluidSynth's accept too:
# JACK 1's would make the two exclude each other.)
TESSAL_TEST_PACKAGES=(dragonfly-reverb-lv2 lv2-dev groff-base dpkg-dev lintian clang-format
                      libfluidsynth-dev fluid-soundfont-gm qtractor jackd2 desktop-file-utils appstream)

# timed LABEL COMMAND...: runs the command and prints (on stderr) how long it took, so that a test
# run's log shows where its time went.
timed() {
    local label="$1" start=$SECONDS
    shift
    "$@"
    echo "TIME $label: $((SECONDS - start)) s" >&2
}

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# install_missing_packages [EXTRA_PACKAGE ...]
install_missing_packages() {
    local missing=()
    for pkg in "${TESSAL_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done
    if [ "${#missing[@]}" -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        as_root apt-get update -q
        as_root apt-get install -y -q --no-install-recommends "${missing[@]}"
    fi
    # npm fetches the editor's fonts; any npm serves, so Debian's is installed only when there is none.
    if ! command -v npm > /dev/null; then
        as_root apt-get update -q
        as_root apt-get install -y -q --no-install-recommends npm
    fi
}

# The house format (.clang-format, clang-format 14 as Debian 12 has it): a file that differs fails.
check_formatting() {
    (cd "$TESSAL_ROOT" && git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror)
    echo "Every C++ file is in the house format"
}

# configure_and_build BUILD_DIR BUILD_TYPE [CMAKE_OPTION ...]
configure_and_build() {
    local build_dir="$1" build_type="$2"
    shift 2
    bash "$TESSAL_ROOT/scripts/fetch-fonts.sh"
    cmake -S "$TESSAL_ROOT" -B "$build_dir" -DCMAKE_BUILD_TYPE="$build_type" "$@"
    cmake --build "$build_dir" -j"$(nproc)"
}

# run_ctest BUILD_DIR: the whole suite of that build. Editor and hosting tests want an X display;
# a virtual one serves where there is none.
run_ctest() {
    if [ -z "${DISPLAY:-}" ]; then
        (cd "$1" && xvfb-run -a -s "-screen 0 2560x1600x24" ctest --output-on-failure -j"$(nproc)")
    else
        (cd "$1" && ctest --output-on-failure -j"$(nproc)")
    fi
}

# Where a user installation puts each piece; install-user.sh and uninstall.sh share the list.
user_vst3="$HOME/.vst3/TESSAL.vst3"
user_lv2="$HOME/.lv2/TESSAL.lv2"
user_lv2_mono="$HOME/.lv2/TESSAL-Mono.lv2"
user_clap="$HOME/.clap/TESSAL.clap"
user_bin="$HOME/.local/bin"
user_desktop_entry="${XDG_DATA_HOME:-$HOME/.local/share}/applications/tessal.desktop"
user_metainfo="${XDG_DATA_HOME:-$HOME/.local/share}/metainfo/audio.corvane.tessal.metainfo.xml"
user_icon="${XDG_DATA_HOME:-$HOME/.local/share}/icons/hicolor/scalable/apps/audio.corvane.tessal.svg"
user_programs=(TESSAL tessal-render tessal-snapshot)
# Beside ~/.local/bin, where man finds pages for the programs there.
user_man="$HOME/.local/share/man/man1"
user_man_pages=(TESSAL.1.gz tessal-render.1.gz tessal-snapshot.1.gz)
