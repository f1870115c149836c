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
work=/tmp/prismara-screens
rm -rf "$work" && mkdir -p "$work"
cp "$root/examples/sample-blue-dye.jpg" "$root/examples/reference-white-light.jpg" "$work/"
export LC_ALL=C
export XDG_CONFIG_HOME="$work/config"

xvfb-run -a -s "-screen 0 1280x800x24" bash -s "$build" "$out" "$work" << 'SESSION'
set -euo pipefail
build="$1" out="$2" work="$3"
cd "$work"
# The current edition's layout: file lists, fields (centres) and each pane's point on the band.
file1=108 file2=287 listx=560
fields=("1039 339 80" "1127 339 190" "1039 385 820" "1127 385 172" "932 339 400" "932 385 700"
        "1039 518 80" "1127 518 190" "1039 564 820" "1127 564 172" "931 518 400" "931 564 700"
        "985 467 11")
"$build/app/Prismara" > /dev/null 2>&1 &
pid=$! main=""
for _ in $(seq 1 150); do
  main=$(xdotool search --onlyvisible --name "^Lumetra Spectrometer\$" 2> /dev/null | head -n 1 || true)
  [ -n "$main" ] && break
  sleep 0.1
done
[ -n "$main" ] || { echo "the window did not appear"; kill $pid; exit 1; }
sleep 1
eval "$(xdotool getwindowgeometry --shell "$main")"
top=$((Y + HEIGHT - 684 - 20)) left=$X
click_at() { xdotool mousemove "$((left + $1))" "$((top + $2))" click 1; sleep 0.3; }
click_at "$listx" "$file1"; xdotool key Down; sleep 0.2
xdotool mousemove "$((left + listx))" "$((top + file1 + 13))" click --repeat 2 --delay 80 1; sleep 0.8
xdotool mousemove "$((left + listx))" "$((top + file2))" click --repeat 2 --delay 80 1; sleep 0.8
for field in "${fields[@]}"; do
  set -- $field
  click_at "$1" "$2"; xdotool key ctrl+a; xdotool type --delay 20 "$3"; xdotool key Tab
  sleep 0.2
done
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
