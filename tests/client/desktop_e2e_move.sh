#!/usr/bin/env bash
# End to end under a virtual X display against a real FTP server on loopback: a player logs
# in, loads a game, opens the move entry by a double click on an own clan's field and builds
# a line by clicks and a count typed straight after the click on the map; builds a long line
# and checks that no button moved; closes the entry (which uploads the move), opens it again
# from the control panel and builds a line with "neue Befehlszeile"; closes it and copies the
# move to the clipboard, all as a person would. Each time the entry opens it must leave the
# control panel and the map's first columns in view. Screenshots are kept.
#   desktop_e2e_move.sh TORVINEL TORVINEL_GM FTP_SERVER_SCRIPT OUTPUT_DIR [openbox]
# With "openbox" the program runs under that window manager, which frames the windows and
# decides which one is active; without, under none (then the program does both itself).
# Exits 77 (skipped) when Xvfb, xdotool, xclip, ImageMagick's import or compare, pyftpdlib or
# the window manager asked for is missing.
set -euo pipefail
torvinel=$1 gm=$2 ftp_script=$3 out=$4 wm=${5:-}
python=/usr/bin/python3
# shellcheck source=e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
begin_online_e2e e2e-move Xvfb xdotool xclip import compare "$python" $wm

start_online_game || fail "the server or the game could not be set up"
server_game=$root/html/Torvinel/Games/Nebelsee

# Own clans with room for three fields to the west and at least five people, the westmost
# first: the entry opens beside the map's far side, so the first columns stay in view.
clans=$("$gm" report "$game" --player 4 |
  awk '/^clans:/ {on = 1; next} /^settlements:/ {on = 0} on && $1 ~ /^[a-z][a-z][0-9][0-9][0-9]$/ && $3 >= 5 {print $1, $3}' |
  while read -r f people; do
    c=$(( ($(printf '%d' "'${f:0:1}") - 97) * 26 + $(printf '%d' "'${f:1:1}") - 96 ))
    r=$((10#${f:2:3}))
    if ((c >= 4 && r <= 16)); then echo "$c $r $f $people"; fi
  done | sort -n -k1,1 -k2,2)
[[ -n $clans ]] || fail "no own clan with room to the west"
read -r column row clan_field people <<<"$(head -n 1 <<<"$clans")"
letters=abcdefghijklmnopqrstuvwxyz
target_column=$((column - 3))
target_field=${letters:$(((target_column - 1) / 26)):1}${letters:$(((target_column - 1) % 26)):1}${clan_field:2:3}
expected_line="$clan_field,0005,w,w,w"
echo "clan at $clan_field ($column, $row) with $people people: the line $expected_line to $target_field"

start_display || fail "Xvfb did not start"
shots=desktop_e2e_move
if [[ -n $wm ]]; then
  shots=desktop_e2e_move_$wm
  "$wm" --sm-disable >"$work/wm.log" 2>&1 &
  wm_pid=$!
  trap 'kill "$wm_pid" 2>/dev/null; wait "$wm_pid" 2>/dev/null; end_e2e' EXIT
  # A window manager that runs answers for the desktops.
  for _ in $(seq 1 100); do
    xdotool get_num_desktops >/dev/null 2>&1 && break
    sleep 0.1
  done
  xdotool get_num_desktops >/dev/null 2>&1 || fail "$wm did not start: $(cat "$work/wm.log")"
fi

# The server comes from the environment; the password is never on a command line.
export TORVINEL_SERVER=ftp://127.0.0.1:$port TORVINEL_SERVER_USER=spielleiter TORVINEL_SERVER_PASSWORD=geheim
(cd "$prog" && exec ./torvinel) >"$work/torvinel.log" 2>&1 &
app_pid=$!

click_in() {  # window x y [repeat]: a click (or a double click) at a point of the window
  xdotool mousemove --window "$1" "$2" "$3" click --repeat "${4:-1}" --delay 120 1
  sleep 0.4
}

login=$(window_named '^Login$') || fail "the login did not appear"
xdotool windowactivate --sync "$login" 2>/dev/null || xdotool windowfocus --sync "$login"
xdotool type --delay 60 geheim
keys "$login" Return
list=$(window_named '^Spiele$') || fail "the game list did not appear"
sleep 0.5
# Space chooses the line the focus stands on; "Spiel laden" is the next control.
keys "$list" space
keys "$list" Tab space
main=$(window_named '^Torvinel "Nebelsee"') || fail "no game was loaded"
[[ $(xdotool getwindowname "$main") == *', Position 4) - Runde 3' ]] || fail "unexpected title: $(xdotool getwindowname "$main")"
sleep 0.5

# The middle of a field on the map at zoom 1 (origin aa001), as desktop_e2e.sh finds it.
field_x() { echo $((300 + ($1 * 240 + 24) / 10 + 12)); }
field_y() { echo $((28 + ($1 * 240 + 48) / 10 + 12)); }

# The entry's place on the screen: beside the map or over its far side, never over the
# control panel on the left nor the map's first columns.
entry_in_place() {
  eval "$(xdotool getwindowgeometry --shell "$entry" | sed 's/^/ENTRY_/')"
  # Under a window manager xdotool's window positions can count the frame twice; the pointer
  # put on a window's corner tells where it really is.
  local entry_x entry_y main_x
  read -r entry_x entry_y < <(screen_point "$entry" 0 0)
  read -r main_x _ < <(screen_point "$main" 0 0)
  echo "move entry at $entry_x,$entry_y, $ENTRY_WIDTH x $ENTRY_HEIGHT ($1; main window at $main_x)"
  ((entry_y + ENTRY_HEIGHT <= 800)) || fail "the move entry runs off the 800 pixels of the screen ($1)"
  ((entry_x >= main_x + $(field_x 10))) || fail "the move entry covers the controls or the first columns ($1)"
}
screen_point() {  # window x y: the point of the window on the screen
  xdotool mousemove --window "$1" "$2" "$3"
  eval "$(xdotool getmouselocation --shell)"
  echo "$X $Y"
}
# Buttons of the entry, as its layout places them: "Bibedi Babedi Bu" and "Befehlszeile
# abbrechen" below the direction buttons, "neue Befehlszeile" and "Schließen" in the bottom row.
bibedi() { click_in "$entry" 115 293; }
cancel_line() { click_in "$entry" 115 321; }
new_line() { click_in "$entry" 68 $((ENTRY_HEIGHT - 23)); }
close_entry() { click_in "$entry" $((ENTRY_WIDTH - 52)) $((ENTRY_HEIGHT - 23)); }
# After the start field was clicked on the map, the entry has the keyboard.
entry_has_keyboard() {
  local has
  if [[ -n $wm ]]; then has=$(xdotool getactivewindow 2>/dev/null || true); else has=$(xdotool getwindowfocus 2>/dev/null || true); fi
  [[ $has == "$entry" ]] || fail "after the click on the start field the keyboard is with window $has, not the entry ($entry; $1)"
}
# The entry's lower part, from the direction buttons to the bottom row.
lower_part() { import -window "$entry" -crop "${ENTRY_WIDTH}x$((ENTRY_HEIGHT - 150))+0+150" +repage "$work/$1"; }

local_move=$game/zug03_04.txt
move_holds() {  # the lines the local move file is to hold, waited for
  local want
  want=$(printf '%s\r\n' "$@")
  for _ in $(seq 1 50); do
    [[ $(cat "$local_move" 2>/dev/null) == "${want%$'\n'}" ]] && return 0
    sleep 0.1
  done
  fail "the move file holds $(od -c "$local_move" 2>/dev/null | head -n 8)"
}

# A double click on the own clan's field opens the move entry.
click_in "$main" "$(field_x "$column")" "$(field_y "$row")" 2
entry=$(window_named '^Züge erstellen$') || fail "the move entry did not open"
sleep 0.5
shot "${shots}_opened.png"
entry_in_place "opened by a double click"
entry_has_keyboard "opened by a double click"
# The press of that double click already started a line on the clan's field, clicked in the
# main window: what is typed next is the count, typed as it is, into whatever has the keyboard.
xdotool type --delay 80 5
sleep 0.3
# A click three fields to the west walks there; a double click on the group's field ends the line.
click_in "$main" "$(field_x "$target_column")" "$(field_y "$row")"
shot "${shots}_line.png"
click_in "$main" "$(field_x "$target_column")" "$(field_y "$row")" 2
move_holds "$expected_line"
shot "${shots}_entry.png"

# A long line: it shows whole and no button moves while it grows.
click_in "$main" "$(field_x "$column")" "$(field_y "$row")" 2
xdotool key Return  # "alle"
sleep 0.3
bibedi
lower_part before.png
for _ in 1 2 3 4 5 6; do bibedi; done
lower_part after.png
shot "${shots}_long_line.png"
moved=$(compare -metric AE "$work/before.png" "$work/after.png" /dev/null 2>&1 || true)
[[ $moved == 0 ]] || fail "the entry's buttons moved while the line grew ($moved pixels differ)"
cancel_line

# "Schließen" sends the move; "Zugeingabe" of the control panel opens the entry again, where
# the window manager puts it when it is shown anew.
close_entry
xdotool key Return  # the box that says the move was sent
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$main" | sed 's/^/MAIN_/')"
click_in "$main" 78 $((MAIN_HEIGHT - 108))
entry=$(window_named '^Züge erstellen$') || fail "the move entry did not open again"
sleep 0.5
entry_in_place "opened again"
# "neue Befehlszeile", the start field on the map (the main window is active now), the count
# typed, the next field.
new_line
click_in "$main" "$(field_x "$column")" "$(field_y "$row")"
entry_has_keyboard "the start field after \"neue Befehlszeile\""
xdotool type --delay 80 0100
sleep 0.3
shot "${shots}_count.png"
click_in "$main" "$(field_x "$target_column")" "$(field_y "$row")"
click_in "$main" "$(field_x "$target_column")" "$(field_y "$row")" 2
second_line="$clan_field,0100,w,w,w"
move_holds "$expected_line" "$second_line"

# "Schließen" (bottom right of the entry) sends the move.
close_entry
server_move=$server_game/zug03_04.txt
for _ in $(seq 1 100); do
  cmp -s "$local_move" "$server_move" && break
  sleep 0.1
done
cmp "$local_move" "$server_move" || fail "the move on the server is not the local move"
shot "${shots}_sent.png"
xdotool key Return  # the box that says the move was sent (it holds the focus)
sleep 0.3

# "Zug kopieren" of the control panel, below "<<" and ">>" (a desktop test checks the points).
eval "$(xdotool getwindowgeometry --shell "$main")"
click_in "$main" 221 $((HEIGHT - 84))
name=$("$gm" report "$game" --player 4 | sed -n '1s/.*player 4 "\([^"]*\)".*/\1/p')
expected=$(printf '%s\n' ---------- "Spiel : Nebelsee" "Spielername : $name" "Spielernummer : 4" "Runde : 3" ---------- \
  "Dateiname : zug03_04.txt" ---------- "$expected_line" "$second_line" ----------)
copied=
for _ in $(seq 1 50); do
  copied=$(xclip -o -selection clipboard 2>/dev/null || true)
  [[ $copied == "$expected" ]] && break
  sleep 0.1
done
[[ $copied == "$expected" ]] || fail "the clipboard holds: $copied"
shot "${shots}_copied.png"
xdotool key Return
sleep 0.3
kill -0 "$app_pid" || fail "the program ended"
echo "screenshots in $out: ${shots}_*.png"
