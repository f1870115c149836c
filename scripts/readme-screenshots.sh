#!/usr/bin/env bash
# Remakes the README's screenshots from a real session: runs the end-to-end test under Xvfb and
# keeps its window while picking and its final window. Usage: scripts/readme-screenshots.sh [build folder]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
xvfb-run -a -s "-screen 0 1280x800x24" "$root/tests/e2e/student_session.sh" "$build" \
  "$root/examples"
mkdir -p "$root/docs/screenshots"
# The window sits at the top-left corner of the screen.
convert "$build/e2e/final-window.png" -crop 1192x726+0+0 +repage \
  "$root/docs/screenshots/transmittance.png"
# Picking: the top of the window, both photographs fitted, the magnifier over the sample.
convert "$build/e2e/picking.png" -crop 1192x330+0+0 +repage \
  "$root/docs/screenshots/fit-and-magnifier.png"
echo "$root/docs/screenshots/transmittance.png $root/docs/screenshots/fit-and-magnifier.png"
