#!/usr/bin/env bash
# Sets everything up and runs every test: the one test command (CI calls it too).
#   1. the normal build and all its tests (core, command-line tool, windows);
#   2. the same build and tests under AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. every fuzz target for a bounded time (FUZZ_SECONDS each, default 15).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"

step() { printf '\n=== %s ===\n' "$*"; }

# Ninja keeps both cores busy across targets, where make waits at each library; a build folder
# made before keeps the generator it was made with.
if command -v ninja > /dev/null; then
  export CMAKE_GENERATOR="${CMAKE_GENERATOR:-Ninja}"
fi

# A decimal-comma locale for the tests that need one, compiled into a folder of our own so the
# system's locales stay as they are.
locales="$root/build-locales"
if [ ! -d "$locales/de_DE.UTF-8" ]; then
  mkdir -p "$locales"
  localedef -i de_DE -f UTF-8 "$locales/de_DE.UTF-8" 2> /dev/null || true
fi
if [ -d "$locales/de_DE.UTF-8" ]; then
  export LOCPATH="$locales" PRISMARA_COMMA_LOCALE=de_DE.UTF-8
fi

# Line tables only (-g1): enough for a backtrace or a sanitizer's report, and a good part of
# the build's time saved against full debugging information.
step "Build and test"
build="$root/build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
cmake --build "$build" -j2
(cd "$build" && ctest --output-on-failure -j2)

step "Sanitizers: everything again under AddressSanitizer and UndefinedBehaviorSanitizer"
asan="$root/build-asan"
# A sanitized program takes a while to start: each test program runs its cases in one go.
cmake -S "$root" -B "$asan" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1" \
  -DPRISMARA_SANITIZE=ON -DPRISMARA_BUILD_BENCH=OFF -DPRISMARA_TEST_EACH_CASE=OFF
cmake --build "$asan" -j2
# Qt and fontconfig keep caches until the process ends; the suppressions name only them.
(cd "$asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0" ctest --output-on-failure -j2)

step "Fuzzing"
"$root/scripts/fuzz.sh" "${FUZZ_SECONDS:-15}"
