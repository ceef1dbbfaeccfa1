#!/usr/bin/env bash
# End to end under a virtual X display against an FTP server that trickles (one byte a
# second, so every download waits for the low-speed limit): the login waits, Escape ends
# the wait with a message, the login stays open and a second Escape leaves the program, as
# a person would do it; screenshots are kept.
#   desktop_e2e_stall.sh TORVINEL TORVINEL_GM FTP_SERVER_SCRIPT OUTPUT_DIR
# Exits 77 (skipped) when Xvfb, xdotool, ImageMagick's import or pyftpdlib is missing.
set -euo pipefail
torvinel=$1 gm=$2 ftp_script=$3 out=$4
python=/usr/bin/python3
# shellcheck source=e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
begin_online_e2e e2e-stall Xvfb xdotool import "$python"

ftp_options=(--trickle 1)
start_online_game || fail "the server or the game could not be set up"
start_display || fail "Xvfb did not start"

export TORVINEL_SERVER=ftp://127.0.0.1:$port TORVINEL_SERVER_USER=spielleiter TORVINEL_SERVER_PASSWORD=geheim
(cd "$prog" && exec ./torvinel) >"$work/torvinel.log" 2>&1 &
app_pid=$!
windows() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l; }

login=$(window_named '^Login$') || fail "the login did not appear"
xdotool windowactivate --sync "$login" 2>/dev/null || xdotool windowfocus --sync "$login"
xdotool type --delay 60 geheim
keys "$login" Return
# The user list trickles: the login waits (the server would hold it for half a minute).
sleep 2
kill -0 "$app_pid" || fail "the program ended"
[[ $(windows) -eq 1 ]] || fail "the login did not wait: $(windows) windows"
shot desktop_e2e_stall_waiting.png

# Escape ends the wait: one box says so.
keys "$login" Escape
box=
for _ in $(seq 1 50); do
  [[ $(windows) -eq 2 ]] && { box=1; break; }
  sleep 0.1
done
[[ -n $box ]] || fail "Escape did not end the wait with a message"
shot desktop_e2e_stall_cancelled.png
# "OK" of the box; the login is still there, and its own Escape ("Cancel") ends the program.
xdotool key --delay 80 Return
sleep 0.5
[[ $(windows) -eq 1 ]] || fail "the box did not close: $(windows) windows"
keys "$login" Escape
for _ in $(seq 1 50); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "Cancel of the login did not end the program"
wait "$app_pid" || fail "the program ended with status $?"
app_pid=
echo "screenshots in $out: desktop_e2e_stall_waiting.png desktop_e2e_stall_cancelled.png"
