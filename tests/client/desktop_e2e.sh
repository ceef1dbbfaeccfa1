#!/usr/bin/env bash
# End to end under a virtual X display: the real torvinel opens a game played for a few
# rounds, a person's clicks step a round back and forth, and screenshots are kept.
#   desktop_e2e.sh TORVINEL TORVINEL_GM OUTPUT_DIR
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick's import or convert is missing.
set -euo pipefail
torvinel=$1 gm=$2 out=$3
# shellcheck source=e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
begin_e2e e2e Xvfb xdotool import convert
mkdir -p "$out"

start_display || fail "Xvfb did not start"

# A game of four computer realms, played for three rounds.
game=$work/Nebelsee
"$gm" new-game "$game" --name Nebelsee --players 4 --width 30 --height 24 --interval 1440 \
  --start "24.12.2026 19:00" --victory 3 --seed 3 >/dev/null 2>&1
for seed in 11 12 13; do "$gm" evaluate "$game" --seed "$seed" >/dev/null 2>&1; done

# Opened at round 1; the newest round is 3.
"$torvinel" "$game" --round 1 >"$work/torvinel.log" 2>&1 &
app_pid=$!
window=
for _ in $(seq 1 100); do
  window=$(xdotool search --name '^Torvinel Version' 2>/dev/null | head -n 1 || true)
  [[ -n $window ]] && break
  sleep 0.1
done
[[ -n $window ]] || fail "the main window did not appear"
title() { xdotool getwindowname "$window"; }
echo "window: $(title)"
[[ $(title) == *"(Position 4) - Runde 1" ]] || fail "unexpected title"

# Where the round buttons are (a desktop test checks these points): the control panel lies
# at the bottom left of the window's client area; the offsets within it are its layout's.
eval "$(xdotool getwindowgeometry --shell "$window")"
click() {  # x y: a click as a person makes it, at a point of the window
  xdotool mousemove --window "$window" "$1" "$2" click 1
  sleep 0.3
}
back_x=83 forward_x=264 row_from_bottom=156
row_y=$((HEIGHT - row_from_bottom))

shot desktop_e2e_round1.png
click "$forward_x" "$row_y"   # ">>": round 2
click "$forward_x" "$row_y"   # ">>": round 3
# A loaded machine may take a moment: wait for the title of ">>" (at most 10 s).
for _ in $(seq 1 50); do
  [[ $(title) == *" -  "*"(Position 4) - Runde 3" ]] && break
  sleep 0.2
done
[[ $(title) == *" -  "*"(Position 4) - Runde 3" ]] || fail "'>>' did not reach round 3: $(title)"
sleep 0.5
shot desktop_e2e_round3.png
click "$back_x" "$row_y"      # "<<": round 2, which shows other numbers
changed=
for _ in $(seq 1 25); do
  shot desktop_e2e_round2.png
  if ! cmp -s "$out/desktop_e2e_round3.png" "$out/desktop_e2e_round2.png"; then changed=1; break; fi
  sleep 0.2
done
[[ -n $changed ]] || fail "'<<' changed nothing on the screen"
kill -0 "$app_pid" || fail "the program ended"

# Hovering over a field that a message of round 2 names shows the pop-up of its lines beside
# the cursor: the first such field in the upper part of the map, so that the pop-up opens
# below the cursor (zoom 1, origin aa001), right of it or, near the right edge, left of it.
field=$(awk '/^----Mitteilungen/ {on = 1; next} /^----/ {on = 0} on' "$game/res02_04.dat" |
  grep -o '\<[a-e][a-z][0-9][0-9][0-9]\>' |
  awk '{c = (index("abcdefghijklmnopqrstuvwxyz", substr($0, 1, 1)) - 1) * 26 + index("abcdefghijklmnopqrstuvwxyz", substr($0, 2, 1)); r = substr($0, 3) + 0; if (r <= 16) {print c, r; exit}}')
if [[ -n $field ]]; then
  read -r column row <<<"$field"
  # The middle of the field as drawn (margins 0.1 and 0.2 fields); the map panel lies right of
  # the 300 pixels of the info panel, below the menu bar (about 28 pixels; half a field more
  # or less still hits the field).
  mx=$((300 + (column * 240 + 24) / 10 + 12))
  my=$((28 + (row * 240 + 48) / 10 + 12))
  xdotool mousemove --window "$window" "$mx" "$my"
  # The pop-up's top right margin (300 pixels wide) is the panel's grey where the map was.
  py=$((Y + my + 71))
  shown= colours=
  for _ in $(seq 1 25); do
    shot desktop_e2e_hover.png
    colours=
    for px in $((X + mx + 70 + 290)) $((X + mx - 325 + 290)); do
      colours+=" $(convert "$out/desktop_e2e_hover.png" -crop "1x1+$px+$py" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -n 1)"
    done
    [[ $colours == *"#D4D0C8"* ]] && { shown=1; break; }
    sleep 0.2
  done
  [[ -n $shown ]] || fail "no pop-up beside the cursor at field $column,$row (colours$colours)"
else
  echo "no message of round 2 names a field in the upper part of the map: hover not tried"
fi
echo "screenshots: $out/desktop_e2e_round1.png $out/desktop_e2e_round3.png $out/desktop_e2e_round2.png $out/desktop_e2e_hover.png"
