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
source "$root/scripts/window-session.sh"
prepare_screens_folder "$root"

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
xvfb-run -a -s "-screen 0 1280x800x24" bash -s "$root" "$build" "$out" "$work" << 'SESSION'
set -euo pipefail
root="$1" build="$2" out="$3" work="$4"
cd "$work"
source "$root/scripts/window-session.sh"

shoot_edition() {
  local program="$1" edition="$2"
  window_layout "$edition"
  start_window "$build" "$program" || return 1
  import -window root "$out/window-$edition-start.png"
  load_examples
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
