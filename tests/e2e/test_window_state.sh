#!/usr/bin/env bash
# The window's layout follows maximise and restore at once, and a restart
# reopens the window at the size it was closed at.
source "$(dirname "$0")/lib.sh"
check() { python3 "$(dirname "$0")/layout_check.py" "$@"; }
geometry() { eval "$(xdotool getwindowgeometry --shell "$ORVEL_WID")"; }
config=$XDG_CONFIG_HOME/Quillmoor/Orvel/config.txt

e2e_start_x
e2e_start_orvel -tiles "$ORVEL_SOURCE_DIR/assets/demo"
e2e_move 5 990
e2e_until 5 maximised check layout {} || e2e_fail "the first layout"

# Restored by a double-click on openbox's title bar: no margins, so the
# palette's scroll bar reaches the window's right edge.
e2e_move 800 8 click --repeat 2 --delay 80 1
restored() { e2e_drawing_area && [ "$DRAW_W" -lt 1600 ]; }
e2e_wait "the window to be restored" restored
e2e_move 5 990
e2e_until 5 restored check no-margins {} "$DRAW_X" "$DRAW_Y" "$DRAW_W" "$DRAW_H" ||
  e2e_fail "the restored window kept the maximised layout"

# Maximised again (a double-click on its title bar, above the menu bar):
# margins with their lines, a whole scroll bar.
e2e_move $((DRAW_X + 300)) $((DRAW_Y - E2E_MENU_BAR_H - 10)) click --repeat 2 --delay 80 1
maximised() { e2e_drawing_area && [ "$DRAW_W" = 1600 ]; }
e2e_wait "the window to be maximised again" maximised
e2e_move 5 990
e2e_until 5 maximised_again check layout {} || e2e_fail "the layout after maximising again"

# Restored, made 1200 x 800 and closed: the restart opens 1200 x 800.
e2e_move 800 8 click --repeat 2 --delay 80 1
e2e_wait "the window to be restored again" restored
timeout "$E2E_DEADLINE" xdotool windowsize --sync "$ORVEL_WID" 1200 800
sized() { geometry && [ "$WIDTH $HEIGHT" = "1200 800" ]; }
e2e_poll sized || e2e_fail "the window is ${WIDTH}x$HEIGHT before the restart"
e2e_wait_drawn "the 1200 x 800 window"
e2e_activate "$ORVEL_WID" key --clearmodifiers alt+F4
e2e_wait_exit 5
[ "$E2E_STATUS" = "0" ] || e2e_fail "closing gave status '$E2E_STATUS'"
grep -qx "window_w=1200" "$config" && grep -qx "window_h=800" "$config" ||
  e2e_fail "config.txt holds $(grep window_ "$config" | tr '\n' ' ')"
grep -qx "window_maximized=0" "$config" || e2e_fail "the window was stored maximised"

e2e_start_orvel -tiles "$ORVEL_SOURCE_DIR/assets/demo"
geometry
e2e_shot restarted
[ "$WIDTH $HEIGHT" = "1200 800" ] || e2e_fail "the restart opened ${WIDTH}x$HEIGHT, not 1200x800"
echo "window state: ok"
