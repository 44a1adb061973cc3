# Helpers for end-to-end tests: a private Xvfb with openbox, a private HOME
# and settings folder, the editor started in it, screenshots and cleanup.
# Source it, then call e2e_start_x. Screenshots go to $E2E_SHOTS.

set -euo pipefail

ORVEL_BIN=${ORVEL_BIN:?ORVEL_BIN must name the orvel program}
ORVEL_SOURCE_DIR=${ORVEL_SOURCE_DIR:-$(pwd)}
E2E_NAME=$(basename "${BASH_SOURCE[1]}" .sh)
E2E_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_SHOTS=${ORVEL_BUILD_DIR:-/tmp}/e2e-shots/$E2E_NAME
mkdir -p "$E2E_SHOTS"
E2E_TMP=$(mktemp -d)
export HOME=$E2E_TMP/home
export XDG_CONFIG_HOME=$E2E_TMP/config
export GSETTINGS_BACKEND=memory
export NO_AT_BRIDGE=1
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
E2E_PIDS=()
ORVEL_PID=

e2e_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

e2e_cleanup() {
  local pid
  for pid in ${ORVEL_PID:-} "${E2E_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  sleep 0.2
  for pid in ${ORVEL_PID:-} "${E2E_PIDS[@]}"; do
    kill -9 "$pid" 2>/dev/null || true
  done
  rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

# Starts Xvfb at 1600x1000 on a display number it picks itself (so tests
# running at the same time never share one), and openbox in it.
e2e_start_x() {
  local i
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$E2E_TMP/display" \
    >"$E2E_TMP/xvfb.log" 2>&1 &
  E2E_PIDS+=($!)
  for i in $(seq 1 100); do
    [ -s "$E2E_TMP/display" ] && break
    sleep 0.1
  done
  [ -s "$E2E_TMP/display" ] || e2e_fail "Xvfb did not start"
  export DISPLAY=":$(head -n 1 "$E2E_TMP/display")"
  for i in $(seq 1 100); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
  done
  openbox >"$E2E_TMP/openbox.log" 2>&1 &
  E2E_PIDS+=($!)
  sleep 0.5
}

# The largest visible window titled "Orvel..." of a process (GTK also makes
# a tiny hidden helper window with the same title).
e2e_biggest_window() {
  local w best= best_area=0
  for w in $(xdotool search --onlyvisible --pid "$1" --name '^Orvel' 2>/dev/null || true); do
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null || echo WIDTH=0 HEIGHT=0)"
    if [ $((WIDTH * HEIGHT)) -gt "$best_area" ]; then
      best=$w
      best_area=$((WIDTH * HEIGHT))
    fi
  done
  # Windows still being mapped are tiny: only a real main window counts.
  [ "$best_area" -ge 160000 ] && echo "$best"
  return 0
}

# Starts the editor with the given arguments and waits for its window.
# Sets ORVEL_PID and ORVEL_WID.
e2e_start_orvel() {
  "$ORVEL_BIN" "$@" >"$E2E_TMP/orvel.out" 2>"$E2E_TMP/orvel.err" &
  ORVEL_PID=$!
  ORVEL_WID=
  local i
  for i in $(seq 1 100); do
    ORVEL_WID=$(e2e_biggest_window "$ORVEL_PID")
    [ -n "$ORVEL_WID" ] && break
    kill -0 "$ORVEL_PID" 2>/dev/null || { cat "$E2E_TMP/orvel.err" >&2; e2e_fail "orvel exited at start-up"; }
    sleep 0.1
  done
  [ -n "$ORVEL_WID" ] || e2e_fail "no Orvel window appeared"
  sleep 1.5  # let the window manager maximise it and the first frames land
  ORVEL_WID=$(e2e_biggest_window "$ORVEL_PID")
  [ -n "$ORVEL_WID" ] || e2e_fail "the Orvel window went away"
}

# Starts X and the editor on the map $1 in a 1280 x 800 window (not
# maximised) moved to the screen's top-left corner, and sets what scripts
# need to point into it: X, Y and HEIGHT (the window's geometry), top (the
# drawing area's top, under the GTK menu bar), view_y (the first cell row of
# both views), S (a cell at scale 3 of 16-pixel tiles) and palette_x; and
# defines at_map COL ROW and at_palette COL ROW (a cell's centre) and
# pixel SHOT X Y (a pixel of $E2E_SHOTS/SHOT.png).
e2e_start_windowed_map() {
  mkdir -p "$XDG_CONFIG_HOME/Quillmoor/Orvel"
  printf 'window_x=0\nwindow_y=0\nwindow_w=1280\nwindow_h=800\nwindow_maximized=0\n' \
    >"$XDG_CONFIG_HOME/Quillmoor/Orvel/config.txt"
  e2e_start_x
  e2e_start_orvel -tiles "$ORVEL_SOURCE_DIR/assets/demo" -load "$1"
  xdotool windowmove --sync "$ORVEL_WID" 0 0
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$ORVEL_WID")"
  top=$((Y + HEIGHT - 775))
  view_y=$((top + 51 + 28))
  S=48
  palette_x=$((X + 1280 / 2 + 2))
  at_map() { echo "$((X + $1 * S + S / 2)) $((view_y + $2 * S + S / 2))"; }
  at_palette() { echo "$((palette_x + $1 * S + S / 2)) $((view_y + $2 * S + S / 2))"; }
  pixel() { python3 "$E2E_LIB_DIR/shot_pixel.py" "$E2E_SHOTS/$1.png" "$2" "$3"; }
}

# Saves a screenshot of the whole screen as $E2E_SHOTS/NAME.png.
e2e_shot() {
  import -window root "$E2E_SHOTS/$1.png"
}

# Prints "r g b" of the pixel at x,y of a screenshot.
e2e_pixel() {
  convert "$E2E_SHOTS/$1.png" -format '%[fx:int(255*p{'"$2"','"$3"'}.r)] %[fx:int(255*p{'"$2"','"$3"'}.g)] %[fx:int(255*p{'"$2"','"$3"'}.b)]' info:
}

# Waits up to SECONDS for the editor to end; sets E2E_STATUS to its exit
# status, or to "timeout". Not to be called in a subshell: only this shell
# can collect the editor's status.
e2e_wait_exit() {
  local seconds=$1 i
  E2E_STATUS=timeout
  for i in $(seq 1 $((seconds * 10))); do
    if ! kill -0 "$ORVEL_PID" 2>/dev/null; then
      E2E_STATUS=0
      wait "$ORVEL_PID" || E2E_STATUS=$?
      ORVEL_PID=
      return 0
    fi
    sleep 0.1
  done
}

# Takes screenshot NAME and runs CHECK... on it until it passes, for up to
# SECONDS; the program may need a moment to redraw after input.
# Usage: e2e_until SECONDS NAME CHECK... ("{}" in CHECK stands for the file)
e2e_until() {
  local seconds=$1 name=$2 i
  shift 2
  for i in $(seq 1 $((seconds * 2))); do
    e2e_shot "$name"
    if "${@//\{\}/$E2E_SHOTS/$name.png}" >"$E2E_TMP/check.out" 2>&1; then
      cat "$E2E_TMP/check.out"
      return 0
    fi
    sleep 0.5
  done
  cat "$E2E_TMP/check.out" >&2
  return 1
}

# File > Save through the menu bar (window at its usual place), then waits for
# the "Saved" box and dismisses it. With an argument, a screenshot of that
# name is taken while the box is open.
e2e_menu_save() {
  local saved= i
  xdotool mousemove --sync 18 31 click 1
  sleep 0.5
  xdotool mousemove --sync 46 130 click 1
  for i in $(seq 1 50); do
    saved=$(xdotool search --onlyvisible --name '^Saved$' 2>/dev/null | head -n 1 || true)
    [ -n "$saved" ] && break
    sleep 0.1
  done
  [ -n "$saved" ] || e2e_fail "no \"Saved\" box appeared"
  [ $# -gt 0 ] && e2e_shot "$1"
  xdotool windowactivate --sync "$saved" key Return
  sleep 0.5
}
