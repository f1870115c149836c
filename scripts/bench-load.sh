#!/usr/bin/env bash
# Times loading a 4000 x 3000 photograph into a side of the main window against libjpeg-turbo's
# own djpeg on the same file. Goals, as ratios of medians: a first load within 1.2 x djpeg, a
# reload of a same-size photograph within 1.15 x.
#   scripts/bench-load.sh [BUILD_FOLDER]     (default: build; the benchmark is built if missing)
# Needs: ImageMagick's convert, djpeg (libjpeg-turbo-progs), python3.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
bench="$build/bench/ui/bench_ui_load"
if [[ ! -x "$bench" ]]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" -j2 --target bench_ui_load
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
photo="$work/photo.jpg"
# A textured, noisy colour picture at a camera's usual quality and 4:2:0 sampling.
convert -size 4000x3000 -seed 7 plasma:fractal -attenuate 0.3 +noise Gaussian \
    -quality 92 -sampling-factor 2x2 "$photo"
echo "photograph: 4000 x 3000, $(stat -c %s "$photo") bytes"

djpeg -ppm -outfile /dev/null "$photo" # warm the file cache
runs=15
times=()
for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    djpeg -ppm -outfile /dev/null "$photo"
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
done

"$bench" --benchmark_repetitions=11 --benchmark_min_time=0.5 \
    --benchmark_format=json --benchmark_out="$work/bench.json" "$photo" >/dev/null

python3 - "$work/bench.json" "${times[@]}" <<'EOF'
import json, statistics, sys
report = json.load(open(sys.argv[1]))
djpeg = sorted(int(t) / 1000.0 for t in sys.argv[2:])
floor = djpeg[0]
print(f"djpeg -ppm -outfile /dev/null: best {floor:.1f} ms, median {statistics.median(djpeg):.1f} ms"
      f" over {len(djpeg)} runs")
runs = {}
for b in report["benchmarks"]:
    if b.get("run_type") != "iteration":
        continue
    name = b["run_name"].split("/")[0]
    unit = {"ms": 1.0, "us": 1e-3, "ns": 1e-6}[b["time_unit"]]
    runs.setdefault(name, []).append(b["real_time"] * unit)
median = statistics.median(djpeg)
print(f"{'benchmark':<30} {'best ms':>8} {'median ms':>10} {'median / djpeg':>15}")
for name, values in runs.items():
    print(f"{name:<30} {min(values):8.1f} {statistics.median(values):10.1f}"
          f" {statistics.median(values) / median:15.2f}")
for name, label, goal in (("BM_FirstLoad", "first load", 1.2),
                          ("BM_ReloadSameSize", "reload of a same-size photograph", 1.15)):
    ratio = statistics.median(runs[name]) / median
    verdict = "within" if ratio <= goal else "NOT within"
    print(f"{label}: {ratio:.2f} x djpeg (medians), {verdict} the {goal} x goal")
EOF
