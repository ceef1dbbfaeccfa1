# Sourced by the end-to-end scripts. begin_e2e comes first; start_online_game also needs
# $python, $ftp_script, $torvinel and $gm.

# Skips the script (exit 77) when one of the tools is missing; makes the scratch folder $work,
# and on exit stops the program, the FTP server and Xvfb and removes it.
begin_e2e() {
  local name=$1 tool
  shift
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool is not installed"
      exit 77
    fi
  done
  # Window titles are UTF-8 ("Züge erstellen"): xdotool matches them only in a UTF-8 locale,
  # which a fresh machine's environment may not name.
  export LC_ALL=C.UTF-8
  # In a sanitizer build a program that ends normally must not fail for the system's leaks.
  export LSAN_OPTIONS=suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan_system.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}
  work=$(mktemp -d "${TMPDIR:-/tmp}/torvinel-$name.XXXXXX")
  xvfb_pid='' app_pid='' ftp_pid=''
  trap end_e2e EXIT
}

# begin_e2e for the scripts against the FTP server: skipped (77) without pyftpdlib too; makes
# the screenshots' folder $out.
begin_online_e2e() {
  begin_e2e "$@"
  "$python" -c 'import pyftpdlib' 2>/dev/null || { echo "skipped: pyftpdlib is not installed"; exit 77; }
  mkdir -p "$out"
}

# Waits until each process has gone, so that a display or port is free again before the
# next script starts.
end_e2e() {
  local pid
  for pid in $app_pid $ftp_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in $app_pid $ftp_pid $xvfb_pid; do
    for _ in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}

# Says what went wrong, with the program's log and the state of the display, and ends the
# script.
fail() {
  echo "$1"
  [[ -f $work/torvinel.log ]] && cat "$work/torvinel.log"
  if [[ -n $xvfb_pid ]]; then
    if kill -0 "$xvfb_pid" 2>/dev/null; then
      echo "Xvfb ($xvfb_pid) on ${DISPLAY:-?} is still running"
    else
      echo "Xvfb ($xvfb_pid) on ${DISPLAY:-?} has ended"
    fi
    [[ -s $work/xvfb.log ]] && sed 's/^/Xvfb: /' "$work/xvfb.log"
  fi
  exit 1
}

# Starts Xvfb (on a screen of the given size, 1280x800 unless told), exports DISPLAY and sets
# xvfb_pid. First on a display number Xvfb picks itself
# (so that runs side by side never take the same one); a server of another file-system view
# (a container or chroot sharing the network) can hold that number unseen, and Xvfb then dies
# with "server already running": then on other numbers, picked at random.
start_display() {
  local attempt size=${1:-1280x800}
  for attempt in $(seq 1 8); do
    : >"$work/display"
    if ((attempt == 1)); then
      Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    else
      local number=$((100 + RANDOM % 800))
      echo "$number" >"$work/display"
      Xvfb ":$number" -screen 0 "${size}x24" -nolisten tcp 2>"$work/xvfb.log" &
    fi
    xvfb_pid=$!
    display_answers && return 0
    sed "s/^/Xvfb (attempt $attempt): /" "$work/xvfb.log"
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=''
  done
  return 1
}

# Whether the Xvfb just started named its display, answers on it and is still running a moment
# later (one that lost its display to another server has ended by then).
display_answers() {
  for _ in $(seq 1 300); do
    [[ -s $work/display ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  [[ -s $work/display ]] || return 1
  export DISPLAY=:$(head -n 1 "$work/display")
  for _ in $(seq 1 300); do
    kill -0 "$xvfb_pid" 2>/dev/null || return 1
    if xdotool getmouselocation >/dev/null 2>&1; then
      sleep 0.5
      kill -0 "$xvfb_pid" 2>/dev/null
      return
    fi
    sleep 0.1
  done
  return 1
}

# The FTP server on loopback holding a user list with the player erika and a game list with
# the running game Nebelsee; the program's folder beside it with the program, the last user
# name, and the player's game played for three rounds (the player holds position 4). Sets
# root, ftp_pid, port, prog and game. The array ftp_options, when set, goes to the server.
start_online_game() {
  root=$work/root
  mkdir -p "$root/html/Torvinel/Games/Nebelsee"
  printf 'erika\r\ngeheim\r\ne@x\r\n----------\r\n' >"$root/html/Torvinel/UserList2.txt"
  printf '%s\r\n' "Name of the Game   : Nebelsee" "Start date         : 24.12.2026" "Start time         : 19:00" \
    "Interval (Minutes) : 1440" "Size x             : 30" "Size y             : 24" "Number of Players  : 4" \
    "Free Positions     : 0" "Actual Round       : 3" "Status             : running" \
    "------------------------------------------------------------" >"$root/html/Torvinel/Games/ListOfGames.txt"
  "$python" "$ftp_script" "$root" spielleiter geheim ${ftp_options[@]+"${ftp_options[@]}"} >"$work/ftp.out" 2>"$work/ftp.log" &
  ftp_pid=$!
  port=
  for _ in $(seq 1 100); do
    port=$(head -n 1 "$work/ftp.out" 2>/dev/null || true)
    [[ -n $port ]] && break
    sleep 0.1
  done
  [[ -n $port ]] || { cat "$work/ftp.log"; echo "the FTP server did not start"; return 1; }

  prog=$work/prog
  mkdir -p "$prog/Games"
  cp "$torvinel" "$prog/torvinel"
  printf 'Username = erika\r\n' >"$prog/user.cfg"
  game=$prog/Games/Nebelsee
  "$gm" new-game "$game" --name Nebelsee --players 4 --width 30 --height 24 --interval 1440 \
    --start "24.12.2026 19:00" --victory 3 --seed 3 >/dev/null 2>&1
  for seed in 11 12 13; do "$gm" evaluate "$game" --seed "$seed" >/dev/null 2>&1; done
}

# What a person does at the screen, with xdotool: the first window whose title matches the
# pattern (waited for), a screenshot into $out, keys typed into a window.
window_named() {
  local w=
  for _ in $(seq 1 150); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [[ -n $w ]] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}
shot() { import -window root "$out/$1"; }
keys() {  # window, keys...
  local w=$1; shift
  xdotool windowactivate --sync "$w" 2>/dev/null || xdotool windowfocus --sync "$w"
  xdotool key --delay 80 "$@"
  sleep 0.3
}
