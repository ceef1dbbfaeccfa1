#!/usr/bin/env bash
# End to end under a virtual X display against a real FTP server on loopback: a player logs
# in, loads a game, opens the move entry by a double click on an own clan's field, builds a
# line by clicks and a typed count, closes the entry (which uploads the move) and copies the
# move to the clipboard, all as a person would; a screenshot of the open entry is kept.
#   desktop_e2e_move.sh TORVINEL TORVINEL_GM FTP_SERVER_SCRIPT OUTPUT_DIR
# Exits 77 (skipped) when Xvfb, xdotool, xclip, ImageMagick's import or pyftpdlib is missing.
set -euo pipefail
torvinel=$1 gm=$2 ftp_script=$3 out=$4
python=/usr/bin/python3
# shellcheck source=e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
begin_e2e e2e-move Xvfb xdotool xclip import "$python"
"$python" -c 'import pyftpdlib' 2>/dev/null || { echo "skipped: pyftpdlib is not installed"; exit 77; }
mkdir -p "$out"

start_online_game || fail "the server or the game could not be set up"
server_game=$root/html/Torvinel/Games/Nebelsee

# An own clan with room for three fields to the west, and at least five people.
clan=$("$gm" report "$game" --player 4 |
  awk '/^clans:/ {on = 1; next} /^settlements:/ {on = 0} on && $1 ~ /^[a-z][a-z][0-9][0-9][0-9]$/ && $3 >= 5 {print $1}' |
  while read -r f; do
    c=$(( ($(printf '%d' "'${f:0:1}") - 97) * 26 + $(printf '%d' "'${f:1:1}") - 96 ))
    r=$((10#${f:2:3}))
    if ((c >= 4 && r <= 16)); then echo "$f $c $r"; break; fi
  done)
[[ -n $clan ]] || fail "no own clan with room to the west"
read -r clan_field column row <<<"$clan"
letters=abcdefghijklmnopqrstuvwxyz
target_column=$((column - 3))
target_field=${letters:$(((target_column - 1) / 26)):1}${letters:$(((target_column - 1) % 26)):1}${clan_field:2:3}
expected_line="$clan_field,0005,w,w,w"
echo "clan at $clan_field ($column, $row): the line $expected_line to $target_field"

start_display || fail "Xvfb did not start"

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

# A double click on the own clan's field opens the move entry.
click_in "$main" "$(field_x "$column")" "$(field_y "$row")" 2
entry=$(window_named '^Züge erstellen$') || fail "the move entry did not open"
sleep 0.5
shot desktop_e2e_move_opened.png
# The press of that double click already started a line on the clan's field.
eval "$(xdotool getwindowgeometry --shell "$entry" | sed 's/^/ENTRY_/')"
echo "move entry at $ENTRY_X,$ENTRY_Y, $ENTRY_WIDTH x $ENTRY_HEIGHT"
((ENTRY_Y + ENTRY_HEIGHT <= 800)) || fail "the move entry runs off the 800 pixels of the screen"
keys "$entry" 5
# A click three fields to the west walks there; a double click on the group's field ends the line.
click_in "$main" "$(field_x "$target_column")" "$(field_y "$row")"
shot desktop_e2e_move_line.png
click_in "$main" "$(field_x "$target_column")" "$(field_y "$row")" 2
local_move=$game/zug03_04.txt
for _ in $(seq 1 50); do
  [[ -s $local_move ]] && break
  sleep 0.1
done
[[ -s $local_move ]] || fail "no move file was written"
shot desktop_e2e_move_entry.png
[[ $(cat "$local_move") == "$expected_line"$'\r' ]] || fail "the move file holds $(od -c "$local_move" | head -n 5)"

# "Schließen" (bottom right of the entry) sends the move.
click_in "$entry" $((ENTRY_WIDTH - 52)) $((ENTRY_HEIGHT - 23))
server_move=$server_game/zug03_04.txt
for _ in $(seq 1 100); do
  cmp -s "$local_move" "$server_move" && break
  sleep 0.1
done
cmp "$local_move" "$server_move" || fail "the move on the server is not the local move"
shot desktop_e2e_move_sent.png
xdotool key Return  # the box that says the move was sent (it holds the focus)
sleep 0.3

# "Zug kopieren" of the control panel, below "<<" and ">>" (a desktop test checks the points).
eval "$(xdotool getwindowgeometry --shell "$main")"
click_in "$main" 221 $((HEIGHT - 84))
name=$("$gm" report "$game" --player 4 | sed -n '1s/.*player 4 "\([^"]*\)".*/\1/p')
expected=$(printf '%s\n' ---------- "Spiel : Nebelsee" "Spielername : $name" "Spielernummer : 4" "Runde : 3" ---------- \
  "Dateiname : zug03_04.txt" ---------- "$expected_line" ----------)
copied=
for _ in $(seq 1 50); do
  copied=$(xclip -o -selection clipboard 2>/dev/null || true)
  [[ $copied == "$expected" ]] && break
  sleep 0.1
done
[[ $copied == "$expected" ]] || fail "the clipboard holds: $copied"
shot desktop_e2e_move_copied.png
xdotool key Return
sleep 0.3
kill -0 "$app_pid" || fail "the program ended"
echo "screenshots in $out: desktop_e2e_move_opened.png desktop_e2e_move_line.png desktop_e2e_move_entry.png desktop_e2e_move_sent.png desktop_e2e_move_copied.png"
