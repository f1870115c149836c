#!/usr/bin/env bash
# Times a whole prismara-cli run on a pair of 4000 x 3000 photographs (both sides, a diagonal
# band 41 pixels wide, the ratio, the export to /dev/null) against djpeg decoding the same two
# files, as the median ratio of alternating rounds, and reports the run's peak resident memory.
# Goals: at most 1.15 x two djpeg runs; at most one picture (about 36 MB) plus 25 MB resident.
#   scripts/bench-cli.sh              builds prismara-cli in build-bench (Release, no windows)
#   PRISMARA_BUILD_DIR=dir RUNS=15 scripts/bench-cli.sh
# Needs djpeg (Debian libjpeg-turbo-progs), ImageMagick's convert and python3.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PRISMARA_BUILD_DIR:-$root/build-bench}"
runs="${RUNS:-15}"

command -v djpeg >/dev/null || { echo "djpeg is missing (Debian package libjpeg-turbo-progs)"; exit 1; }
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPRISMARA_BUILD_UI=OFF >/dev/null
cmake --build "$build" -j2 --target prismara-cli

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Textured, noisy colour pictures at a camera's usual quality and 4:2:0 sampling.
for seed in 7 8; do
    convert -size 4000x3000 -seed "$seed" plasma:fractal -attenuate 0.3 +noise Gaussian \
        -quality 92 -sampling-factor 2x2 "$work/photo$seed.jpg"
done
echo "photographs: 4000 x 3000, $(stat -c %s "$work/photo7.jpg") and $(stat -c %s "$work/photo8.jpg") bytes"

python3 "$root/scripts/bench_alternate.py" "$runs" "prismara-cli on the pair" \
    -- "$build/cli/prismara-cli" --width 41 -o /dev/null \
    --sample "$work/photo7.jpg" --sample-blue 200,150 --sample-red 3800,2850 \
    --reference "$work/photo8.jpg" --reference-blue 200,150 --reference-red 3800,2850 \
    -- djpeg -ppm -outfile /dev/null "$work/photo7.jpg" \
    -- djpeg -ppm -outfile /dev/null "$work/photo8.jpg"
