#!/usr/bin/env bash
# Peak resident memory of the window with two 12000 x 9000 photographs loaded and painted at
# fit, then zoomed out and in a step. Goal: at most 1.15 x the two photographs' pixel bytes
# (2 x 12000 x 9000 x 3 bytes, 618 MiB) + 150 MB, about 854 MiB.
#   scripts/bench-window-memory.sh [BUILD_FOLDER]   (default: build; built if missing)
# Needs djpeg and cjpeg (Debian libjpeg-turbo-progs), ImageMagick's convert and python3.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
bench="$build/bench/ui/bench_window_memory"
if [[ ! -x "$bench" ]]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" -j2 --target bench_window_memory
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Textured, noisy 4000 x 3000 pictures tiled three by three, at a camera's usual quality.
for seed in 7 8; do
    convert -size 4000x3000 -seed "$seed" plasma:fractal -attenuate 0.3 +noise Gaussian \
        -quality 92 -sampling-factor 2x2 "$work/photo$seed.jpg"
    convert "$work/photo$seed.jpg" -write mpr:tile +delete -size 12000x9000 tile:mpr:tile \
        ppm:- | cjpeg -quality 92 -sample 2x2 -outfile "$work/big$seed.jpg"
done
echo "photographs: 12000 x 9000, $(stat -c %s "$work/big7.jpg") and $(stat -c %s "$work/big8.jpg") bytes"
"$bench" "$work/big7.jpg" "$work/big8.jpg"
