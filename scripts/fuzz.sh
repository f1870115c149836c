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
cmake --build "$build" -j2 --target fuzz_jpeg_decoder fuzz_png_decoder fuzz_number_format fuzz_extraction \
  fuzz_transmittance fuzz_series_file fuzz_exif fuzz_calibration_file

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
status=0
for target in fuzz_jpeg_decoder fuzz_png_decoder fuzz_number_format fuzz_extraction fuzz_transmittance \
  fuzz_series_file fuzz_exif fuzz_calibration_file; do
  mkdir -p "$scratch/$target"
  seeds="$root/tests/fuzz/corpus/$target"
  log="$build/$target.log"
  if ASAN_OPTIONS=detect_leaks=1 "$build/tests/fuzz/$target" -max_total_time="$seconds" \
      -rss_limit_mb=2048 -timeout=10 -artifact_prefix="$build/$target-" \
      "$scratch/$target" "$seeds" > "$log" 2>&1; then
    runs=$(grep -o 'Done [0-9]* runs' "$log" | tail -1 || true)
    echo "$target: ${runs:-done} in ${seconds} s, no findings"
  else
    echo "$target: FOUND A FAILURE (see $log and $build/$target-*)"
    tail -n 40 "$log"
    status=1
  fi
done
exit $status
