#!/usr/bin/env bash
# The editor opens a window titled "Orvel" with its menu bar, maximised by the
# window manager, and closing the window ends it with status 0.
source "$(dirname "$0")/lib.sh"
e2e_start_x
e2e_start_orvel -tiles "$ORVEL_SOURCE_DIR/assets/demo"

title=$(xdotool getwindowname "$ORVEL_WID")
[ "$title" = "Orvel" ] || e2e_fail "window title is '$title', not 'Orvel'"

eval "$(xdotool getwindowgeometry --shell "$ORVEL_WID")"
[ "$WIDTH" -gt 1280 ] || e2e_fail "window was not maximised (width $WIDTH)"
e2e_shot window

# The menu bar: clicking "File" (at the top left of the maximised window,
# below openbox's title bar) opens a menu window, Escape closes it.
before=$(xdotool search --onlyvisible --name '' 2>/dev/null | wc -l)
xdotool mousemove --sync 18 31 click 1
sleep 0.7
e2e_shot file_menu
after=$(xdotool search --onlyvisible --name '' 2>/dev/null | wc -l)
[ "$after" -gt "$before" ] || e2e_fail "clicking File opened no menu"
xdotool key Escape
sleep 0.3

# Un-maximised (double-click on openbox's title bar) and shrunk far below
# the minimum, the window comes back to 960 x 540 below its menu bar.
xdotool mousemove --sync 800 8 click --repeat 2 --delay 80 1
sleep 1.5
xdotool windowsize "$ORVEL_WID" 500 300
sleep 1.5
eval "$(xdotool getwindowgeometry --shell "$ORVEL_WID")"
e2e_shot minimum_size
[ "$WIDTH" -ge 960 ] && [ "$HEIGHT" -ge 540 ] || e2e_fail "window shrank to ${WIDTH}x${HEIGHT}"

# Closing through the window manager ends the program with status 0.
xdotool windowactivate --sync "$ORVEL_WID" key --clearmodifiers alt+F4
e2e_wait_exit 5
[ "$E2E_STATUS" = "0" ] || e2e_fail "closing the window gave status '$E2E_STATUS'"
echo "startup window: ok"
