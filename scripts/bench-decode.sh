#!/usr/bin/env bash
# Times our JPEG decoder against libjpeg-turbo's djpeg on the same 4000 x 3000 photograph
# (quality 92, made by the benchmark's set-up), and prints how many times djpeg's time each of
# our cases takes. Goal: the reused-destination case within 1.15 times djpeg. Then one decode
# into fresh memory, a process each, against one djpeg run: the median ratio of alternating
# rounds, and the peak resident memory of each.
#   scripts/bench-decode.sh              builds in build-bench (Release)
#   PRISMARA_BUILD_DIR=dir scripts/bench-decode.sh
# Needs djpeg (Debian libjpeg-turbo-progs) and python3.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PRISMARA_BUILD_DIR:-$root/build-bench}"
runs="${DJPEG_RUNS:-15}"

command -v djpeg >/dev/null || { echo "djpeg is missing (Debian package libjpeg-turbo-progs)"; exit 1; }
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPRISMARA_BUILD_UI=OFF >/dev/null
cmake --build "$build" -j2 --target bench_jpeg_decode decode_once

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export PRISMARA_BENCH_PHOTO="$work/photo.jpg"

"$build/bench/bench_jpeg_decode" --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true \
  --benchmark_out="$work/ours.json" --benchmark_out_format=json

python3 - "$work/ours.json" "$PRISMARA_BENCH_PHOTO" "$runs" <<'EOF'
import json, os, statistics, subprocess, sys, time
ours_file, photo, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
command = ["djpeg", "-ppm", "-outfile", os.devnull, photo]
subprocess.run(command, check=True)  # warm the page cache and the library
times = []
for _ in range(runs):
    start = time.perf_counter()
    subprocess.run(command, check=True)
    times.append((time.perf_counter() - start) * 1000)
djpeg = statistics.median(times)
print(f"\nphotograph: {os.path.getsize(photo)} bytes, 4000 x 3000")
print(f"djpeg -ppm -outfile /dev/null: median {djpeg:.1f} ms, best {min(times):.1f} ms "
      f"({runs} runs, process start included)")
medians = {b["run_name"].split("/")[0]: b["real_time"]
           for b in json.load(open(ours_file))["benchmarks"]
           if b.get("aggregate_name") == "median"}
for name, ms in medians.items():
    print(f"{name:<22} median {ms:7.1f} ms  = {ms / djpeg:.2f} x djpeg")
reused = medians.get("DecodeFileReused")
if reused is not None:
    verdict = "within" if reused <= 1.15 * djpeg else "NOT within"
    print(f"reused destination: {verdict} the 1.15 x djpeg goal")
EOF

python3 "$root/scripts/bench_alternate.py" "$runs" "one decode into fresh memory" \
    -- "$build/bench/decode_once" "$PRISMARA_BENCH_PHOTO" \
    -- djpeg -ppm -outfile /dev/null "$PRISMARA_BENCH_PHOTO"
