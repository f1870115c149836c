#!/usr/bin/env bash
# Peak resident memory of the window with two 12000 x 9000 photographs loaded and painted at
# fit, then zoomed out and in a step. Goals: at most 1.15 x the two photographs' pixel bytes
# (2 x 12000 x 9000 x 3 bytes, 618 MiB) + 150 MB, about 854 MiB (895 MB), and a zoom step at
# most 0.5 s a pane (1 s for the two), whatever the system does with untouched memory.
#   scripts/bench-window-memory.sh [BUILD_FOLDER [BEFORE_BUILD_FOLDER]]
# (default: build; built if missing). With a second build folder (a build of the code before a
# change), the two run in turn on the same photographs, ROUNDS times each (default 2), so that
# the change is measured side by side on one machine in one run.
# Needs djpeg and cjpeg (Debian libjpeg-turbo-progs), ImageMagick's convert and python3.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
before="${2:-}"
rounds="${ROUNDS:-2}"
bench="$build/bench/ui/bench_window_memory"
if [[ ! -x "$bench" ]]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" -j2 --target bench_window_memory
fi
if [[ -n "$before" && ! -x "$before/bench/ui/bench_window_memory" ]]; then
    echo "no benchmark in $before: build its bench_window_memory first"
    exit 1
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
if [[ -z "$before" ]]; then
    "$bench" "$work/big7.jpg" "$work/big8.jpg"
    exit 0
fi
for round in $(seq 1 "$rounds"); do
    for side in "before:$before" "after:$build"; do
        echo "== round $round, ${side%%:*} (${side#*:})"
        "${side#*:}/bench/ui/bench_window_memory" "$work/big7.jpg" "$work/big8.jpg" |
            tee "$work/${side%%:*}-$round.txt"
    done
done
# Side by side: each step's time in every round, and the peak resident memory (MiB) after it.
echo
printf '%-30s %-19s %-19s %11s %11s\n' "step" "before (ms)" "after (ms)" "peak before" "peak after"
awk '{ step = substr($0, 1, 30); sub(/ +$/, "", step); split(substr($0, 35), f, " ")
       side = FILENAME ~ /before-/ ? 1 : 2
       if (!(step in seen)) { seen[step] = 1; order[++steps] = step }
       time[step, side] = time[step, side] sprintf("%6d", f[1]); peak[step, side] = f[7] }
     END { for (i = 1; i <= steps; ++i) { s = order[i]
             printf "%-30s %-19s %-19s %11s %11s\n", s, time[s, 1], time[s, 2], peak[s, 1], peak[s, 2] } }' \
    $(for r in $(seq 1 "$rounds"); do echo "$work/before-$r.txt"; done) \
    $(for r in $(seq 1 "$rounds"); do echo "$work/after-$r.txt"; done)
