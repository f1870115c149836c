#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time over its seed
# corpus (tests/fuzz/corpus/<target>). New inputs go to a scratch folder, not the repository.
# Usage: scripts/fuzz.sh [seconds per target, default 15]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-15}"
build="$root/build-fuzz"
mkdir -p "$build"
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DPRISMARA_FUZZ=ON -DPRISMARA_BUILD_UI=OFF -DPRISMARA_BUILD_TESTS=OFF \
  -DPRISMARA_BUILD_BENCH=OFF > "$build/configure.log"
targets=(fuzz_jpeg_decoder fuzz_png_decoder fuzz_number_format fuzz_extraction fuzz_transmittance
  fuzz_series_file fuzz_exif fuzz_calibration_file fuzz_measurement_file)
cmake --build "$build" -j2 --target "${targets[@]}"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Runs one target; its report goes to $build/<target>.result, read out in order at the end.
fuzz_one() {
  local target="$1" log="$build/$1.log" result="$build/$1.result"
  mkdir -p "$scratch/$target"
  if ASAN_OPTIONS=detect_leaks=1 "$build/tests/fuzz/$target" -max_total_time="$seconds" \
      -rss_limit_mb=2048 -timeout=10 -artifact_prefix="$build/$target-" \
      "$scratch/$target" "$root/tests/fuzz/corpus/$target" > "$log" 2>&1; then
    local runs
    runs=$(grep -o 'Done [0-9]* runs' "$log" | tail -1 || true)
    echo "$target: ${runs:-done} in ${seconds} s, no findings" > "$result"
  else
    { echo "$target: FOUND A FAILURE (see $log and $build/$target-*)"; tail -n 40 "$log"; } \
      > "$result"
  fi
}

# A fuzzer keeps one core busy: two run side by side, as the build does.
for target in "${targets[@]}"; do
  rm -f "$build/$target.result"
  fuzz_one "$target" &
  if [ "$(jobs -rp | wc -l)" -ge 2 ]; then
    wait -n || true
  fi
done
wait

status=0
for target in "${targets[@]}"; do
  if [ ! -f "$build/$target.result" ]; then
    echo "$target: did not report"
    status=1
    continue
  fi
  cat "$build/$target.result"
  grep -q "FOUND A FAILURE" "$build/$target.result" && status=1
done
exit $status
