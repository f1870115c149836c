#!/usr/bin/env bash
# Screenshots of both programs' main windows under Xvfb at first start, to check that every
# caption fits and that the whole window lies on the screen.
# Usage: scripts/screenshot-windows.sh [build folder] [output folder] [WIDTHxHEIGHT] [scale]
#   e.g. scripts/screenshot-windows.sh build shots 1920x1080 1.5   (a laptop at 150 %)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
out="${2:-$build/screenshots}"
screen="${3:-1280x800}"
scale="${4:-1}"
mkdir -p "$out"
# Fresh settings, so that no size remembered from an earlier run is restored.
config="$(mktemp -d)"
trap 'rm -rf "$config"' EXIT

shoot() {
  local program="$1" name="$2"
  XDG_CONFIG_HOME="$config" QT_SCALE_FACTOR="$scale" \
  xvfb-run -a -s "-screen 0 ${screen}x24" bash -c '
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

suffix=""
[ "$screen" = 1280x800 ] && [ "$scale" = 1 ] || suffix="-${screen}-x${scale}"
shoot Prismara "prismara$suffix"
shoot PrismaraClassic "prismara-classic$suffix"
