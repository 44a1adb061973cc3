#!/usr/bin/env bash
# A Save As that cannot write its file, in a real window: the file chooser is
# given /proc/x.wm2, the "Save Error" box appears, and after it the window
# still names the map's own file, which Ctrl+S then saves.
source "$(dirname "$0")/lib.sh"
here=$(dirname "$0")
map=$E2E_TMP/level.wm2
python3 "$here/wm2.py" empty "$map" 20 20 4

# Waits up to 10 s for a visible window titled exactly $1 and prints its id.
wait_window() {
  timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1
}

# Waits up to 10 s for the main window's title to become $1.
wait_title() {
  local i
  for i in $(seq 1 50); do
    [ "$(xdotool getwindowname "$ORVEL_WID")" = "$1" ] && return 0
    sleep 0.2
  done
  e2e_fail "the title is '$(xdotool getwindowname "$ORVEL_WID")', not '$1'"
}

e2e_start_windowed_map "$map"
wait_title "Orvel - level.wm2"
# A painted cell, so that the map has something to lose.
xdotool mousemove --sync $(at_palette 3 0) click 1
xdotool mousemove --sync $(at_map 2 2) click 1

xdotool key ctrl+shift+s
chooser=$(wait_window "Save Area") || e2e_fail "Ctrl+Shift+S showed no \"Save Area\" chooser"
xdotool windowactivate --sync "$chooser"
xdotool key ctrl+l
xdotool type --delay 20 "/proc/x.wm2"
# The chooser's completion list may take a Return for itself: Return again
# while the chooser is still the active window, until the box appears.
error=
for i in $(seq 1 40); do
  error=$(xdotool search --onlyvisible --name '^Save Error$' 2>/dev/null | head -n 1 || true)
  [ -n "$error" ] && break
  if [ $((i % 4)) = 1 ] && [ "$(xdotool getactivewindow)" = "$chooser" ]; then
    xdotool key Return
  fi
  sleep 0.25
done
[ -n "$error" ] || { e2e_shot no_error; e2e_fail "no \"Save Error\" box appeared"; }
e2e_shot save_error
xdotool windowactivate --sync "$error" key Return
wait_title "Orvel - level.wm2"

# Ctrl+S writes the map's own file: the "Saved" box, and the painted cell.
xdotool windowactivate --sync "$ORVEL_WID"
xdotool mousemove --sync $(at_map 8 8)
xdotool key ctrl+s
saved=$(wait_window "Saved") || e2e_fail "Ctrl+S showed no \"Saved\" box"
xdotool windowactivate --sync "$saved" key Return
[ "$(python3 "$here/wm2.py" cell "$map" 2 2 0)" = "3 0 0" ] ||
  e2e_fail "level.wm2 does not hold the painted cell"
[ ! -e /proc/x.wm2 ] || e2e_fail "/proc/x.wm2 exists"
echo "save as failure: ok"
