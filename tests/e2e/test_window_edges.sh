#!/usr/bin/env bash
# The edges of the window's layout. Started not maximised, with the default
# size and with a stored one, the tool-bar strip begins on the first row under
# the menu bar, as after any resize; the GUI reaches the drawing area's last
# column there and in a window restored from maximised.
source "$(dirname "$0")/lib.sh"
config=$XDG_CONFIG_HOME/Quillmoor/Orvel/config.txt
mkdir -p "$(dirname "$config")"

# Sets CX CY CW CH to the drawing area on the screen: the largest window
# inside the main window (GTK's socket and Allegro's own window, which it
# holds, are both that area; the menu bar lies above it).
client_area() {
  read -r CW CH CX CY < <(xwininfo -id "$ORVEL_WID" -tree |
    sed -n 's/.* \([0-9]\+\)x\([0-9]\+\)[-+0-9]* \++\(-\?[0-9]\+\)+\(-\?[0-9]\+\)$/\1 \2 \3 \4/p' |
    sort -k1,1nr -k2,2nr | head -n 1)
  [ -n "${CH:-}" ] || e2e_fail "the drawing area was not found"
}

# Takes screenshots until `edges` passes on one, for up to $E2E_DEADLINE
# seconds; the last is kept as $E2E_SHOTS/NAME.png. CHECK is edges' second
# argument.
edges_now() {  # SHOT CHECK
  import -window root -depth 8 "$1" && edges "$1" "$2" >"$E2E_TMP/edges.out" 2>&1
}
until_edges() {
  local name=$1 shot=$E2E_TMP/$1.ppm status=0
  e2e_poll edges_now "$shot" "$2" || status=1
  convert "$shot" "$E2E_SHOTS/$name.png"
  if [ "$status" = 0 ]; then cat "$E2E_TMP/edges.out"; else cat "$E2E_TMP/edges.out" >&2; fi
  return "$status"
}

# Checks screenshot SHOT (PPM) against the drawing area CX CY CW CH: the
# drop-downs start right below the tool-bar strip at its top, and, unless CHECK is "top" (a maximised window has a white
# margin there), its last column is drawn (not the white of the cleared
# window) from the drop-downs down to the palette's lower scroll bar.
edges() {
  python3 - "$1" "$CX" "$CY" "$CW" "$CH" "$2" <<'PY'
import os, sys
sys.path.insert(0, os.path.join(os.environ["ORVEL_SOURCE_DIR"], "tests", "e2e"))
import shot as screenshots
shot = screenshots.read_ppm(sys.argv[1])
x, y, w, h = (int(v) for v in sys.argv[2:6])
CYAN = (0, 216, 255)
for px in (x + 100, x + w - 100):
    first = next((py for py in range(y, y + 120) if shot[py][px] == CYAN), None)
    if first != y + screenshots.TOOLBAR_H:
        sys.exit("the drop-down at x=%d starts %s rows below the drawing area's top, not %d"
                 % (px, None if first is None else first - y, screenshots.TOOLBAR_H))
last = x + w - 1
column = ([] if sys.argv[6] == "top"
          else range(y + screenshots.TOOLBAR_H, y + h - screenshots.STATUS_H - 20))
white = [py for py in column if shot[py][last] == (255, 255, 255)]
if white:
    sys.exit("the last column x=%d is white on %d rows from y=%d" % (last, len(white), white[0]))
print("edges ok: drawing area %dx%d at %d,%d" % (w, h, x, y))
PY
}

# Starts the editor with the settings given as lines after NAME and CHECK,
# and checks its first layout in screenshot NAME.
start_and_check() {
  local name=$1 check=$2
  shift 2
  printf '%s\n' "$@" >"$config"
  e2e_start_orvel -tiles "$ORVEL_SOURCE_DIR/assets/demo"
  client_area
  until_edges "$name" "$check" || e2e_fail "the first layout of '$*'"
}

close_editor() {
  xdotool windowactivate --sync "$ORVEL_WID" key --clearmodifiers alt+F4
  e2e_wait_exit 5
  [ "$E2E_STATUS" = "0" ] || e2e_fail "closing gave status '$E2E_STATUS'"
}

e2e_start_x
# The pointer waits outside the window. (A synced move to where the pointer
# already is never returns.)
xdotool mousemove --sync 5 990

# Not maximised at the default size, then at a stored size and place.
start_and_check default_size all window_maximized=0
close_editor
start_and_check stored_size all window_x=40 window_y=60 window_w=1100 window_h=700 \
  window_maximized=0
[ "$CW" = 1100 ] || e2e_fail "the stored 1100-pixel width gave a ${CW}-pixel drawing area"
close_editor

# Maximised, then restored by a double-click on openbox's title bar.
start_and_check maximised top window_maximized=1
xdotool mousemove --sync 800 8 click --repeat 2 --delay 80 1
restored() {
  client_area
  [ "$CW" -lt "$E2E_SCREEN_W" ]
}
e2e_poll restored || e2e_fail "the window was not restored"
xdotool mousemove 5 990
until_edges restored all || e2e_fail "the layout of the restored window"
echo "window edges: ok"
