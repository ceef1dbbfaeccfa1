# Sourced by the end-to-end scripts: starts Xvfb on a display number it picks itself (so that
# runs side by side never take the same one), exports DISPLAY and sets xvfb_pid. Needs $work.
start_display() {
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 1 300); do
    [[ -s $work/display ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  [[ -s $work/display ]] || { cat "$work/xvfb.log"; return 1; }
  export DISPLAY=:$(head -n 1 "$work/display")
  for _ in $(seq 1 300); do
    xdotool getmouselocation >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  cat "$work/xvfb.log"
  return 1
}
