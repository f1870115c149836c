#!/usr/bin/env bash
# End to end in a real window: a student's whole session with Prismara, driven by xdotool
# under a virtual X server, then the exported file compared byte for byte with what
# prismara-cli writes for the same photographs and calibration.
# Usage: student_session.sh BUILD_FOLDER EXAMPLES_FOLDER
# Run it under xvfb-run (CTest does). Exits 77 (skipped) where no X server is available.
set -euo pipefail
build="$(cd "$1" && pwd)"
examples="$(cd "$2" && pwd)"
artifacts="$build/e2e"
mkdir -p "$artifacts"

if [ -z "${DISPLAY:-}" ] || ! xdotool getdisplaygeometry > /dev/null 2>&1; then
  echo "SKIPPED: no X server could be started for the end-to-end test"
  exit 77
fi

work="$(mktemp -d)"
cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp "$examples/reference-white-light.jpg" "$examples/sample-blue-dye.jpg" "$work/"
export LC_ALL=C
# The program's remembered choices (the window's size, the Measure menu's) from a fresh folder,
# not the user's.
export XDG_CONFIG_HOME="$work/config"

# Waits until a window with this exact name is mapped and prints its id.
wait_window() {
  local name="$1" id=""
  for _ in $(seq 1 150); do
    id=$(xdotool search --onlyvisible --name "^$name\$" 2> /dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "window '$name' did not appear" >&2
  import -window root "$artifacts/failure.png" || true
  return 1
}

wait_gone() {
  local name="$1"
  for _ in $(seq 1 150); do
    xdotool search --onlyvisible --name "^$name\$" > /dev/null 2>&1 || return 0
    sleep 0.1
  done
  echo "window '$name' did not close" >&2
  return 1
}

cd "$work"
# Start the program; a start that dies before its window shows (the X server not yet taking
# connections, say) is logged and tried again, twice at most.
main=""
for attempt in 1 2 3; do
  "$build/app/Prismara" > "$artifacts/program.log" 2>&1 &
  pid=$!
  for _ in $(seq 1 150); do
    main=$(xdotool search --onlyvisible --name "^Lumetra Spectrometer\$" 2> /dev/null | head -n 1 || true)
    [ -n "$main" ] && break
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
  done
  [ -n "$main" ] && break
  echo "start $attempt did not show the window; the program said:"
  cat "$artifacts/program.log"
  kill "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  sleep 1
done
[ -n "$main" ] || { import -window root "$artifacts/failure.png" || true; exit 1; }
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$main")"
# The client area is laid out at fixed places below the menu bar, above the 20-pixel status
# line.
top=$((Y + HEIGHT - 684 - 20))
left=$X

click_at() { xdotool mousemove "$((left + $1))" "$((top + $2))" click 1; sleep 0.2; }
double_click_at() { xdotool mousemove "$((left + $1))" "$((top + $2))" click --repeat 2 --delay 80 1; sleep 0.5; }
type_into() { # field position, text: select everything in the field and type the new text
  click_at "$1" "$2"
  xdotool key ctrl+a
  xdotool type --delay 20 "$3"
  xdotool key Tab
  sleep 0.2
}

# 1. Load the photographs: the file lists are sorted by name, so the reference comes first.
click_at 560 67             # first file in the sample list (reference-white-light.jpg)
xdotool key Down            # second: sample-blue-dye.jpg
double_click_at 560 80
double_click_at 560 250     # first file in the reference list: reference-white-light.jpg

# 2. Click the ends of the band on each picture and answer the dialog. The 900 x 360
# photographs open fitted to their 500 x 300 panes: 498 x 298 inside the frame, so one screen
# pixel spans 900 / 498 picture pixels and the photograph shows 498 x 199.
pick() { # x y key
  click_at "$1" "$2"
  wait_window "Point Click Meaning" > /dev/null
  xdotool key $3 # unquoted: a few keys in turn
  wait_gone "Point Click Meaning"
}
fitted() { echo $(($1 * 900 / 498)); } # the picture pixel under a viewport point when fitted
zoom_at() { # x y notches: Ctrl + wheel with the pointer at (x, y)
  xdotool mousemove "$((left + $1))" "$((top + $2))"
  sleep 0.2
  for _ in $(seq 1 "$3"); do xdotool keydown ctrl click 4 keyup ctrl; sleep 0.3; done
}
# Sample, blue end, at twice natural size. Two notches with the pointer on viewport point
# (44, 76) of the fitted picture (picture point 79.5, 137.3): natural size scrolls to
# (round(79.5 - 44), round(137.3 - 76)) = (36, 61), twice natural size to
# (2 * (44 + 36) - 44, 2 * (76 + 61) - 76) = (116, 198). Pixel (80, 190) then lies at viewport
# (160 - 116, 380 - 198) = (44, 182); the pane's frame adds one.
zoom_at 45 77 2
pick 45 183 alt+b
# Red end at natural size: back to the whole photograph (Ctrl+0), then one notch with the
# pointer on viewport point (454, 76): it scrolls to (round(820.5 - 454), round(137.3 - 76)) =
# (366, 61), which puts pixel (820, 172) at viewport (454, 111).
# (With no window manager here, the closed dialog leaves no window active: give the main
# window the keyboard, as a window manager would, before its keys.)
xdotool windowfocus --sync "$main"
xdotool key ctrl+0
sleep 0.3
zoom_at 455 77 1
pick 455 112 alt+r
# Reference, fitted: the pixels under viewport points (44, 105) and (454, 95).
reference_blue="$(fitted 44),$(fitted 105)"
reference_red="$(fitted 454),$(fitted 95)"
pick $((690 + 45)) 106 alt+b
# The focus starts on the first button, and Enter answers the focused one: Tab, Enter is Red.
pick $((690 + 455)) 96 "Tab Return"
# The sample fitted again, the pointer near the red end: the README's picture of picking.
xdotool mousemove "$((left + 200))" "$((top + 60))"; sleep 0.2
xdotool windowfocus --sync "$main"
xdotool key ctrl+0
xdotool mousemove "$((left + 452))" "$((top + 98))"; sleep 0.8
import -window root "$artifacts/picking.png"

# 3. Type the wavelengths and the width; the end points are the ones picked.
type_into 930 339 400;   type_into 930 385 700      # sample wavelengths
type_into 930 518 400;   type_into 930 564 700      # reference wavelengths
type_into 985 467 11                                # width

# 4. Transmittance against wavelength, then Make Plot.
click_at 30 400             # "Transmittance"
click_at 30 492             # "Wavelength (nm)"
click_at 75 536             # Make Plot

# 5. Export.
click_at 87 598
dialog=$(xdotool search --onlyvisible --name "Save" 2> /dev/null | head -n 1 || true)
for _ in $(seq 1 100); do
  [ -n "$dialog" ] && break
  sleep 0.1
  dialog=$(xdotool search --onlyvisible --name "Save" 2> /dev/null | head -n 1 || true)
done
[ -n "$dialog" ] || { echo "no save dialog"; import -window root "$artifacts/failure.png"; exit 1; }
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 10 "$work/exported.txt"
xdotool key Return
sleep 1
import -window root "$artifacts/closing-message.png"
xdotool key Return            # close the closing message
sleep 0.5
import -window root "$artifacts/final-window.png"

for _ in $(seq 1 50); do [ -s "$work/exported.txt" ] && break; sleep 0.1; done
"$build/cli/prismara-cli" --sample sample-blue-dye.jpg --sample-blue 80,190 --sample-red 820,172 \
  --sample-nm 400,700 --reference reference-white-light.jpg --reference-blue "$reference_blue" \
  --reference-red "$reference_red" --reference-nm 400,700 --width 11 > "$work/expected.txt" 2> /dev/null
cp "$work/exported.txt" "$artifacts/exported.txt" 2> /dev/null || true
if cmp "$work/expected.txt" "$work/exported.txt"; then
  echo "exported file matches prismara-cli byte for byte"
else
  echo "exported file differs from prismara-cli's"
  exit 1
fi
