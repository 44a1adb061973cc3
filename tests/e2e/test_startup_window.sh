#!/usr/bin/env bash
# The editor opens a window titled "Orvel" with its menu bar, maximised by the
# window manager, and closing the window ends it with status 0.
source "$(dirname "$0")/lib.sh"
geometry() { eval "$(xdotool getwindowgeometry --shell "$ORVEL_WID")"; }
e2e_start_x
e2e_start_orvel -tiles "$ORVEL_SOURCE_DIR/assets/demo"

title=$(xdotool getwindowname "$ORVEL_WID")
[ "$title" = "Orvel" ] || e2e_fail "window title is '$title', not 'Orvel'"

geometry
[ "$WIDTH" -gt 1280 ] || e2e_fail "window was not maximised (width $WIDTH)"
e2e_shot window

# The menu bar: clicking "File" (at the top left of the maximised window,
# below openbox's title bar) opens a menu window, Escape closes it.
e2e_menu_open 18 31
e2e_shot file_menu
xdotool key Escape
e2e_wait_menu_closed

# Un-maximised (double-click on openbox's title bar) and shrunk far below
# the minimum, the window comes back to 960 x 540 below its menu bar.
e2e_move 800 8 click --repeat 2 --delay 80 1
e2e_wait "the window to be restored" eval 'geometry; [ "$WIDTH" -lt 1600 ]'
e2e_wait_drawn "the restored window"
restored="$WIDTH $HEIGHT"
xdotool windowsize "$ORVEL_WID" 500 300
# The size changes, and wherever it ends the window shows its layout there.
shrunk() {
  geometry
  [ "$WIDTH $HEIGHT" != "$restored" ] && [ "$WIDTH" -ge 960 ] && [ "$HEIGHT" -ge 540 ] &&
    e2e__drawn_now
}
e2e_poll shrunk ||
  e2e_fail "window shrank to ${WIDTH}x${HEIGHT}"
e2e_shot minimum_size

# Closing through the window manager ends the program with status 0.
e2e_activate "$ORVEL_WID" key --clearmodifiers alt+F4
e2e_wait_exit 5
[ "$E2E_STATUS" = "0" ] || e2e_fail "closing the window gave status '$E2E_STATUS'"
echo "startup window: ok"
