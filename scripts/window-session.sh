# Shared by the screenshot scripts (sourced, not run): the example photographs in a fixed
# folder, and the window driven as a student would, under a virtual X server.

# Copies the two example photographs to a fixed folder, because the folder list shows its path,
# and sets `work` to it. The programs' remembered choices (the Measure menu's) come from a fresh
# folder there, not the user's.
prepare_screens_folder() {
  local root="$1"
  work=/tmp/prismara-screens
  rm -rf "$work" && mkdir -p "$work"
  cp "$root/examples/sample-blue-dye.jpg" "$root/examples/reference-white-light.jpg" "$work/"
  export LC_ALL=C
  export XDG_CONFIG_HOME="$work/config"
}

# The layout of an edition's window (current or classic): file lists, fields (centres), radio
# items, the Make Plot button and the client area's height.
window_layout() {
  if [ "$1" = classic ]; then
    file1=83 file2=297 listx=508
    fields=("879 442 80" "967 442 190" "879 488 820" "967 488 172" "772 442 400" "772 488 700"
            "879 621 80" "967 621 190" "879 667 820" "967 667 172" "771 621 400" "771 667 700"
            "825 570 11")
    tracex=25 tracey0=422 absy0=562 plotx=67 ploty=630 client_height=722
  else
    file1=67 file2=250 listx=560
    fields=("1039 339 80" "1127 339 190" "1039 385 820" "1127 385 172" "932 339 400" "932 385 700"
            "1039 518 80" "1127 518 190" "1039 564 820" "1127 564 172" "931 518 400" "931 564 700"
            "985 467 11")
    tracex=30 tracey0=328 absy0=468 plotx=75 ploty=536 client_height=684
  fi
}

# Starts `program` of `build` with the layout set and waits for its window; sets pid, and left
# and top, the client area's corner (between the menu bar and the 20-pixel status bar).
start_window() {
  local build="$1" program="$2"
  "$build/app/$program" > /dev/null 2>&1 &
  pid=$!
  local main=""
  for _ in $(seq 1 150); do
    main=$(xdotool search --onlyvisible --name "^Lumetra Spectrometer\$" 2> /dev/null | head -n 1 || true)
    [ -n "$main" ] && break
    sleep 0.1
  done
  [ -n "$main" ] || { echo "the $program window did not appear"; kill "$pid"; return 1; }
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$main")"
  top=$((Y + HEIGHT - client_height - 20)) left=$X
}

click_at() { xdotool mousemove "$((left + $1))" "$((top + $2))" click 1; sleep 0.3; }

# Loads the two photographs and types the examples' ends, wavelengths and band width.
load_examples() {
  click_at "$listx" "$file1"; xdotool key Down; sleep 0.2
  xdotool mousemove "$((left + listx))" "$((top + file1 + 13))" click --repeat 2 --delay 80 1; sleep 0.8
  xdotool mousemove "$((left + listx))" "$((top + file2))" click --repeat 2 --delay 80 1; sleep 0.8
  local field
  for field in "${fields[@]}"; do
    set -- $field
    click_at "$1" "$2"; xdotool key ctrl+a; xdotool type --delay 20 "$3"; xdotool key Tab
    sleep 0.2
  done
}
