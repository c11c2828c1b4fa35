#!/usr/bin/env bash
# Remakes resources/fftw-wisdom.txt: FFTW's plans for SMART's transforms (real, out of place,
# 256 to 16384 points), chosen by timing once, here, so that every run of TESSAL then uses the same
# plans (a plan chosen by timing at run time can differ between runs, and with it the last bits of
# a render). Needs fftwf-wisdom (Debian package libfftw3-bin) of the FFTW version TESSAL links.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sizes=()
for n in 256 512 1024 2048 4096 8192 16384; do
    sizes+=("rof$n" "rob$n")
done
fftwf-wisdom -n -m "${sizes[@]}" > "$root/resources/fftw-wisdom.txt"
echo "wrote $root/resources/fftw-wisdom.txt"
