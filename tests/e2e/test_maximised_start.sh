#!/usr/bin/env bash
# Started maximised, the editor lays its window out for the maximised size
# once the window has it, with no input to wake it, and a click lands in the
# palette the maximised layout shows. Restored the moment it is maximised,
# the window comes back at 1280 x 800 with its layout drawn there.
source "$(dirname "$0")/lib.sh"
check() { python3 "$(dirname "$0")/layout_check.py" "$@"; }
shot() { python3 "$(dirname "$0")/shot.py" "$@"; }
geometry() { eval "$(xdotool getwindowgeometry --shell "$ORVEL_WID")"; }

# Starts the editor and returns once its drawing area has the screen's
# width, whatever it shows (e2e_start_orvel would wait for the layout). The
# pointer waits on openbox's title bar, off the editor's own window, so the
# editor hears no pointer motion.
start_maximised() {
  e2e_move 800 8
  "$ORVEL_BIN" -tiles "$ORVEL_SOURCE_DIR/assets/demo" >"$E2E_TMP/orvel.out" \
    2>"$E2E_TMP/orvel.err" &
  ORVEL_PID=$!
  e2e_wait "the window to take the screen's width" maximised_size
  ORVEL_WID=$E2E_MAIN
}
maximised_size() {
  e2e_orvel_alive
  e2e__scan_windows && [ -n "$E2E_MAIN" ] && [ "${DRAW_W:-0}" = "$E2E_SCREEN_W" ]
}

# File > Exit, wherever the window is (the menu bar's "File" sits 13 pixels
# above the drawing area); the settings then keep it maximised or not.
close_editor() {
  e2e_drawing_area || e2e_fail "the editor shows no drawing area"
  e2e_menu_open $((DRAW_X + 18)) $((DRAW_Y - 13))
  xdotool key Down Down Down Down Down Down Down Down Down Return
  e2e_wait_exit 5
  [ "$E2E_STATUS" = "0" ] || e2e_fail "closing the window gave status '$E2E_STATUS'"
}

e2e_start_x
start_maximised
e2e_until 5 maximised check layout {} || e2e_fail "the maximised window does not show its layout"

# Palette cell (3, 1) of the maximised layout: its box changes when the
# selection moves there, and so does cell (0, 0), which loses it.
e2e_map_layout "$E2E_SHOTS/maximised.png"
read -r cx cy < <(at_palette 3 1)
read -r ox oy < <(at_palette 0 0)
e2e_move "$cx" "$cy" click 1
picked() {
  shot differs "$1" "$E2E_SHOTS/maximised.png" $((cx - S / 2)) $((cy - S / 2)) "$S" "$S" &&
    shot differs "$1" "$E2E_SHOTS/maximised.png" $((ox - S / 2)) $((oy - S / 2)) "$S" "$S"
}
e2e_until 5 picked picked {} || e2e_fail "the click did not select palette cell (3, 1)"
close_editor

# A restore straight after the maximise gives the window its starting size
# back, and the layout follows it without input.
start_maximised
e2e_move 800 8 click --repeat 2 --delay 80 1
restored() { e2e_drawing_area && [ "$DRAW_W" -lt "$E2E_SCREEN_W" ]; }
e2e_wait "the window to be restored" restored
sized() { geometry && [ "$WIDTH $HEIGHT" = "1280 800" ]; }
e2e_poll sized || e2e_fail "the restored window is ${WIDTH}x$HEIGHT, not 1280x800"
e2e_wait_drawn "the restored window"
e2e_until 5 restored_window check no-margins {} "$DRAW_X" "$DRAW_Y" "$DRAW_W" "$DRAW_H" ||
  e2e_fail "the restored window kept the maximised layout"
close_editor
echo "maximised start: ok"
