#!/usr/bin/env bash
# Screenshots of the picture panes, markers and magnifier included, at fit, below it, at 100 %
# and zoomed in, to compare a change to how pictures are shown before and after, pixel for pixel:
#   scripts/screens-of-panes.sh BUILD OUT        (once before, once after the change)
#   scripts/screens-of-every-plot.sh --compare OUT_BEFORE OUT_AFTER
# The photographs are copied to a fixed folder, because the folder list shows its path.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "$1" && pwd)"
mkdir -p "$2"
out="$(cd "$2" && pwd)"
source "$root/scripts/window-session.sh"
prepare_screens_folder "$root"

xvfb-run -a -s "-screen 0 1280x800x24" bash -s "$root" "$build" "$out" "$work" << 'SESSION'
set -euo pipefail
root="$1" build="$2" out="$3" work="$4"
cd "$work"
source "$root/scripts/window-session.sh"
window_layout current
start_window "$build" Prismara
load_examples
# Over each pane in turn (the zoom commands act on the pane under the pointer, and the
# magnifier shows its neighbourhood): fitted, one step below, 100 %, two steps in, fitted again.
shoot() { sleep 0.8; import -window root "$out/pane-$1.png"; }
for pane in "sample 250 102" "reference 940 102"; do
  set -- $pane
  name=$1 x=$2 y=$3
  xdotool mousemove "$((left + x))" "$((top + y))"; sleep 0.5
  shoot "$name-fit"
  xdotool key ctrl+minus; shoot "$name-below-fit"
  xdotool key ctrl+1; shoot "$name-natural"
  xdotool key ctrl+equal; shoot "$name-zoom-in"
  xdotool key ctrl+equal; shoot "$name-zoom-in-twice"
  xdotool key ctrl+0; shoot "$name-fit-again"
done
kill $pid
wait $pid 2> /dev/null || true
SESSION
ls "$out" | wc -l
