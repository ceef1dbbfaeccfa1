#!/usr/bin/env bash
# End to end under virtual X displays of a laptop's 1366 x 768 and of 1280 x 1024, each without
# and with a window manager (openbox): the real torvinel opens a game played for a few rounds;
# its window lies with its frame on the screen, and the message list shows lines of the round's
# report. Screenshots are kept.
#   desktop_e2e_screens.sh TORVINEL TORVINEL_GM OUTPUT_DIR
# Exits 77 (skipped) when Xvfb, xdotool, openbox, xprop, xwininfo or ImageMagick is missing.
set -euo pipefail
torvinel=$1 gm=$2 out=$3
# shellcheck source=e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
begin_e2e e2e-screens Xvfb xdotool openbox xprop xwininfo import convert
mkdir -p "$out"

game=$work/Nebelsee
"$gm" new-game "$game" --name Nebelsee --players 4 --width 30 --height 24 --interval 1440 \
  --start "24.12.2026 19:00" --victory 3 --seed 3 >/dev/null 2>&1
for seed in 11 12 13; do "$gm" evaluate "$game" --seed "$seed" >/dev/null 2>&1; done

wm_pid=''
stop_screen() {
  local pid
  for pid in $app_pid $wm_pid $xvfb_pid; do kill "$pid" 2>/dev/null || true; done
  for pid in $app_pid $wm_pid $xvfb_pid; do wait "$pid" 2>/dev/null || true; done
  app_pid='' wm_pid='' xvfb_pid=''
}

# The longest run of rows, in one column of the picture, that is not the panels' grey: inside
# the message list the column is its white or its text, above it the totals' lines leave grey
# between them.
list_height() {  # picture column top bottom
  convert "$1" -crop "1x$(($4 - $3))+$2+$3" +repage txt:- |
    awk 'NR > 1 { if ($0 !~ /#D4D0C8/) { run++; if (run > best) best = run } else run = 0 } END { print best + 0 }'
}

check_screen() {  # size manager lines
  local size=$1 manager=$2 lines=$3 sw sh name window left right top bottom extents previous current
  sw=${size%x*} sh=${size#*x}
  name=desktop_e2e_screen_${size}_$manager.png
  start_display "$size" || fail "Xvfb did not start ($size)"
  if [[ $manager == openbox ]]; then
    openbox >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 1 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
      sleep 0.1
    done
  fi
  "$torvinel" "$game" >"$work/torvinel.log" 2>&1 &
  app_pid=$!
  window=$(window_named '^Torvinel Version') || fail "the main window did not appear ($size, $manager)"
  # The window is fitted once more when the manager has framed it: wait until it stays put.
  previous=''
  for _ in $(seq 1 30); do
    sleep 0.3
    current=$(xdotool getwindowgeometry --shell "$window")
    [[ $current == "$previous" ]] && break
    previous=$current
  done
  # Where the client area is (xdotool adds a manager's frame to a framed window's position).
  X=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left X: *//p')
  Y=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left Y: *//p')
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=')"
  left=0 right=0 top=0 bottom=0
  if [[ $manager == openbox ]]; then
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
    [[ -n $extents ]] || fail "openbox gave the window no frame ($size)"
    IFS=, read -r left right top bottom <<<"$extents"
  fi
  echo "$size $manager: window at $X,$Y, $WIDTH x $HEIGHT, frame $left $right $top $bottom"
  ((X - left >= 0 && Y - top >= 0 && X + WIDTH + right <= sw && Y + HEIGHT + bottom <= sh)) ||
    fail "the window does not fit the screen $size ($manager)"
  shot "$name"
  # Rows of the list are about 14 pixels high; its frame and horizontal scroll bar about 20.
  local height
  height=$(list_height "$out/$name" $((X + 10)) "$Y" $((Y + HEIGHT)))
  echo "$size $manager: message list about $height pixels high"
  ((height >= 20 + lines * 15)) || fail "the message list shows fewer than $lines lines on $size ($manager)"
  kill -0 "$app_pid" || fail "the program ended"
  stop_screen
}

for size in 1366x768 1280x1024; do
  lines=5
  [[ $size == 1280x1024 ]] && lines=18
  for manager in none openbox; do check_screen "$size" "$manager" "$lines"; done
done
echo "desktop end-to-end on two screens passed; screenshots in $out"
