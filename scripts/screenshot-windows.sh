#!/usr/bin/env bash
# Screenshots of both programs' main windows under Xvfb, to check that every caption fits.
# Usage: scripts/screenshot-windows.sh [build folder] [output folder]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
out="${2:-$build/screenshots}"
mkdir -p "$out"

shoot() {
  local program="$1" name="$2"
  xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    "$1" & pid=$!
    for _ in $(seq 1 100); do
      xdotool search --name "Lumetra Spectrometer" >/dev/null 2>&1 && break
      sleep 0.1
    done
    sleep 1
    import -window root "$2"
    kill $pid' _ "$build/app/$program" "$out/$name.png"
  echo "$out/$name.png"
}

shoot Prismara prismara
shoot PrismaraClassic prismara-classic
