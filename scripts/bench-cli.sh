#!/usr/bin/env bash
# Times whole prismara-cli runs on a pair of photographs (both sides, a band 41 pixels wide, the
# ratio, the export to /dev/null) against djpeg -ppm decoding the same two files, as the median
# ratio of alternating rounds, and reports each run's peak resident memory. prismara-cli
# decodes only the part of each photograph its band and background strips read:
#   4000 x 3000, the long diagonal band: at most 1.0 x two djpeg runs (it reads every row);
#   4000 x 3000, a horizontal band through the middle: at most 0.5 x two djpeg runs;
#   12000 x 9000 (the 4000 x 3000 pictures tiled), a horizontal band: at most 30 MB resident.
# The peak memory printed cannot go below the timing script's own (about 14 MiB): Linux carries
# a process's peak across the exec that starts the program. /usr/bin/time -f %M shows less.
#   scripts/bench-cli.sh              builds prismara-cli in build-bench (Release, no windows)
#   PRISMARA_BUILD_DIR=dir RUNS=15 BIG_RUNS=3 scripts/bench-cli.sh
# Needs djpeg and cjpeg (Debian libjpeg-turbo-progs), ImageMagick's convert and python3.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PRISMARA_BUILD_DIR:-$root/build-bench}"
runs="${RUNS:-15}"
big_runs="${BIG_RUNS:-3}"

command -v djpeg >/dev/null && command -v cjpeg >/dev/null ||
    { echo "djpeg or cjpeg is missing (Debian package libjpeg-turbo-progs)"; exit 1; }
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

python3 "$root/scripts/bench_alternate.py" "$runs" "prismara-cli, diagonal band" \
    -- "$build/cli/prismara-cli" --width 41 -o /dev/null \
    --sample "$work/photo7.jpg" --sample-blue 200,150 --sample-red 3800,2850 \
    --reference "$work/photo8.jpg" --reference-blue 200,150 --reference-red 3800,2850 \
    -- djpeg -ppm -outfile /dev/null "$work/photo7.jpg" \
    -- djpeg -ppm -outfile /dev/null "$work/photo8.jpg"

python3 "$root/scripts/bench_alternate.py" "$runs" "prismara-cli, horizontal band" \
    -- "$build/cli/prismara-cli" --width 41 -o /dev/null \
    --sample "$work/photo7.jpg" --sample-blue 200,1500 --sample-red 3800,1500 \
    --reference "$work/photo8.jpg" --reference-blue 200,1500 --reference-red 3800,1500 \
    -- djpeg -ppm -outfile /dev/null "$work/photo7.jpg" \
    -- djpeg -ppm -outfile /dev/null "$work/photo8.jpg"

# 12000 x 9000: each picture tiled three by three, streamed to cjpeg at the same quality.
for seed in 7 8; do
    djpeg -ppm "$work/photo$seed.jpg" | python3 -c '
import sys
data = sys.stdin.buffer.read()
end = 0
for _ in range(4):  # "P6", width, height, maximum, each ended by one white-space byte
    while data[end] in b" \t\r\n":
        end += 1
    while data[end] not in b" \t\r\n":
        end += 1
end += 1
row = 4000 * 3
pixels = data[end:]
out = sys.stdout.buffer
out.write(b"P6\n12000 9000\n255\n")
for _ in range(3):
    for y in range(3000):
        out.write(pixels[y * row:(y + 1) * row] * 3)
' | cjpeg -quality 92 -sample 2x2 -outfile "$work/big$seed.jpg"
done
echo "photographs: 12000 x 9000, $(stat -c %s "$work/big7.jpg") and $(stat -c %s "$work/big8.jpg") bytes"
python3 "$root/scripts/bench_alternate.py" "$big_runs" "prismara-cli, 12000 x 9000, horizontal band" \
    -- "$build/cli/prismara-cli" --width 41 -o /dev/null \
    --sample "$work/big7.jpg" --sample-blue 600,4500 --sample-red 11400,4500 \
    --reference "$work/big8.jpg" --reference-blue 600,4500 --reference-red 11400,4500 \
    -- djpeg -ppm -outfile /dev/null "$work/big7.jpg" \
    -- djpeg -ppm -outfile /dev/null "$work/big8.jpg"
