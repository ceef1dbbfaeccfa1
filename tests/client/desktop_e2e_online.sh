#!/usr/bin/env bash
# End to end under a virtual X display against a real FTP server on loopback: a player logs
# in, loads a game from the game list and steps a round back and forth, all by keys and clicks
# as a person would; screenshots are kept.
#   desktop_e2e_online.sh TORVINEL TORVINEL_GM FTP_SERVER_SCRIPT OUTPUT_DIR
# Exits 77 (skipped) when Xvfb, xdotool, ImageMagick's import or pyftpdlib is missing.
set -euo pipefail
torvinel=$1 gm=$2 ftp_script=$3 out=$4
python=/usr/bin/python3
# shellcheck source=e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
begin_online_e2e e2e-online Xvfb xdotool import "$python"

start_online_game || fail "the server or the game could not be set up"

start_display || fail "Xvfb did not start"

# The server comes from the environment; the password is never on a command line.
export TORVINEL_SERVER=ftp://127.0.0.1:$port TORVINEL_SERVER_USER=spielleiter TORVINEL_SERVER_PASSWORD=geheim
(cd "$prog" && exec ./torvinel) >"$work/torvinel.log" 2>&1 &
app_pid=$!


# The login proposes the last user name and waits for the password.
login=$(window_named '^Login$') || fail "the login did not appear"
xdotool windowactivate --sync "$login" 2>/dev/null || xdotool windowfocus --sync "$login"
xdotool type --delay 60 geheim
shot desktop_e2e_online_login.png
keys "$login" Return

# The game list: nothing is offered before a line is chosen; space chooses the first line (the
# focus stands on it), then "Spiel laden" (the next control that takes the focus).
list=$(window_named '^Spiele$') || fail "the game list did not appear"
sleep 0.5
keys "$list" space
shot desktop_e2e_online_list.png
keys "$list" Tab space

main=$(window_named '^Torvinel "Nebelsee"') || fail "no game was loaded"
title() { xdotool getwindowname "$main"; }
echo "window: $(title)"
[[ $(title) == 'Torvinel "Nebelsee" - ('*', Position 4) - Runde 3' ]] || fail "unexpected title: $(title)"
sleep 0.5
shot desktop_e2e_online_round3.png

# "<<" and ">>" of the control panel, at the bottom left of the window's client area.
eval "$(xdotool getwindowgeometry --shell "$main")"
click() {
  xdotool mousemove --window "$main" "$1" "$2" click 1
  sleep 0.5
}
back_x=83 forward_x=264 row_y=$((HEIGHT - 156))
# A loaded machine may take a moment: each click's effect is waited for (bounded).
click "$back_x" "$row_y"     # "<<": round 2, which shows other numbers
changed=
for _ in $(seq 1 25); do
  shot desktop_e2e_online_round2.png
  if ! cmp -s "$out/desktop_e2e_online_round3.png" "$out/desktop_e2e_online_round2.png"; then changed=1; break; fi
  sleep 0.2
done
[[ -n $changed ]] || fail "'<<' changed nothing on the screen"
click "$forward_x" "$row_y"  # ">>": round 3 again, the title in its stepping form
for _ in $(seq 1 50); do
  [[ $(title) == *" -  "*"(Position 4) - Runde 3" ]] && break
  sleep 0.2
done
[[ $(title) == *" -  "*"(Position 4) - Runde 3" ]] || fail "'>>' did not come back to round 3: $(title)"
shot desktop_e2e_online_back_to_round3.png
kill -0 "$app_pid" || fail "the program ended"
# Nothing of the game list stayed behind.
[[ ! -e $prog/Games/ListOfGames.txt ]] || fail "the local game list was left behind"
echo "screenshots in $out: desktop_e2e_online_login.png desktop_e2e_online_list.png desktop_e2e_online_round3.png desktop_e2e_online_round2.png desktop_e2e_online_back_to_round3.png"
