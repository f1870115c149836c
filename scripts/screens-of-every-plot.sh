#!/usr/bin/env bash
# Screenshots of both programs after a Make Plot of every trace against every abscissa, and
# prismara-cli's plot of each, to compare a refactoring's before and after pixel for pixel:
#   scripts/screens-of-every-plot.sh BUILD OUT       (once before, once after the change)
#   scripts/screens-of-every-plot.sh --compare OUT_BEFORE OUT_AFTER
# The photographs are copied to a fixed folder, because the folder list shows its path.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

if [ "${1:-}" = "--compare" ]; then
  before="$2" after="$3" differ=0 count=0
  for shot in "$before"/*.png; do
    name="$(basename "$shot")"
    count=$((count + 1))
    if [ ! -f "$after/$name" ]; then
      echo "missing after: $name"; differ=1; continue
    fi
    pixels=$(compare -metric AE "$shot" "$after/$name" null: 2>&1 || true)
    if [ "$pixels" != "0" ]; then
      echo "differs: $name ($pixels pixels)"; differ=1
    fi
  done
  [ "$differ" = 0 ] && echo "all $count pictures are pixel-identical"
  exit "$differ"
fi

build="$(cd "$1" && pwd)"
mkdir -p "$2"
out="$(cd "$2" && pwd)"
work=/tmp/prismara-screens
rm -rf "$work" && mkdir -p "$work"
cp "$root/examples/sample-blue-dye.jpg" "$root/examples/reference-white-light.jpg" "$work/"
export LC_ALL=C
# The programs' remembered choices (the Measure menu's) from a fresh folder, not the user's.
export XDG_CONFIG_HOME="$work/config"

traces=(sample reference both transmittance absorbance)
abscissas=(pixel wavelength)

# prismara-cli's plots: both photographs, and the sample alone.
cli=("$build/cli/prismara-cli" --sample "$work/sample-blue-dye.jpg" --sample-blue 80,190
     --sample-red 820,172 --sample-nm 400,700 --width 11)
both=(--reference "$work/reference-white-light.jpg" --reference-blue 80,190
      --reference-red 820,172 --reference-nm 400,700)
for edition in current classic; do
  flag=(); [ "$edition" = classic ] && flag=(--classic)
  for trace in "${traces[@]}"; do
    for abscissa in "${abscissas[@]}"; do
      "${cli[@]}" "${both[@]}" "${flag[@]}" --trace "$trace" --abscissa "$abscissa" \
        --plot "$out/cli-$edition-both-$trace-$abscissa.png" > /dev/null 2>&1 || true
      "${cli[@]}" "${flag[@]}" --trace "$trace" --abscissa "$abscissa" \
        --plot "$out/cli-$edition-sample-$trace-$abscissa.png" > /dev/null 2>&1 || true
    done
  done
done

# The windows, driven as a student would under a virtual X server.
xvfb-run -a -s "-screen 0 1280x800x24" bash -s "$build" "$out" "$work" << 'SESSION'
set -euo pipefail
build="$1" out="$2" work="$3"
cd "$work"

shoot_edition() {
  local program="$1" edition="$2"
  # Layout of the two editions: file lists, fields (centres), radio items and buttons.
  if [ "$edition" = classic ]; then
    file1=124 file2=338 listx=508
    fields=("879 442 80" "967 442 190" "879 488 820" "967 488 172" "772 442 400" "772 488 700"
            "879 621 80" "967 621 190" "879 667 820" "967 667 172" "771 621 400" "771 667 700"
            "825 570 11")
    tracex=25 tracey0=422 absy0=562 plotx=67 ploty=630
  else
    file1=108 file2=287 listx=560
    fields=("1039 339 80" "1127 339 190" "1039 385 820" "1127 385 172" "932 339 400" "932 385 700"
            "1039 518 80" "1127 518 190" "1039 564 820" "1127 564 172" "931 518 400" "931 564 700"
            "985 467 11")
    tracex=30 tracey0=328 absy0=468 plotx=75 ploty=536
  fi
  "$build/app/$program" > /dev/null 2>&1 &
  local pid=$! main=""
  for _ in $(seq 1 150); do
    main=$(xdotool search --onlyvisible --name "^Lumetra Spectrometer\$" 2> /dev/null | head -n 1 || true)
    [ -n "$main" ] && break
    sleep 0.1
  done
  [ -n "$main" ] || { echo "the $edition window did not appear"; kill $pid; return 1; }
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$main")"
  local client_height=684
  [ "$edition" = classic ] && client_height=722
  # The client area lies between the menu bar and the status bar (the pointer's readout).
  local status_height=20
  local top=$((Y + HEIGHT - client_height - status_height)) left=$X
  click_at() { xdotool mousemove "$((left + $1))" "$((top + $2))" click 1; sleep 0.3; }
  import -window root "$out/window-$edition-start.png"
  click_at "$listx" "$file1"; xdotool key Down; sleep 0.2
  xdotool mousemove "$((left + listx))" "$((top + file1 + 13))" click --repeat 2 --delay 80 1; sleep 0.8
  xdotool mousemove "$((left + listx))" "$((top + file2))" click --repeat 2 --delay 80 1; sleep 0.8
  for field in "${fields[@]}"; do
    set -- $field
    click_at "$1" "$2"; xdotool key ctrl+a; xdotool type --delay 20 "$3"; xdotool key Tab
    sleep 0.2
  done
  local t a
  for t in 0 1 2 3 4; do
    for a in 0 1; do
      click_at "$tracex" "$((tracey0 + 24 * t))"
      click_at "$tracex" "$((absy0 + 24 * a))"
      click_at "$plotx" "$ploty"
      sleep 0.8
      import -window root "$out/window-$edition-trace$t-abscissa$a.png"
    done
  done
  kill $pid
  wait $pid 2> /dev/null || true
}
shoot_edition Prismara current
shoot_edition PrismaraClassic classic
SESSION
ls "$out" | wc -l
