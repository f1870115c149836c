#!/usr/bin/env bash
# Sets everything up, builds in Release and starts the program (PrismaraClassic with --classic).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"

build="$root/build-release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPRISMARA_BUILD_TESTS=OFF \
  -DPRISMARA_BUILD_BENCH=OFF
cmake --build "$build" -j2

program="Prismara"
if [ "${1:-}" = "--classic" ]; then
  program="PrismaraClassic"
fi
if [ ! -x "$build/app/$program" ]; then
  echo "Built the spectrum core; the windowed program is not part of this build yet."
  exit 0
fi
start="$root"
[ -d "$root/examples" ] && start="$root/examples"
cd "$start"
exec "$build/app/$program"
