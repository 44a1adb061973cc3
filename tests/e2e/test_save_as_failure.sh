#!/usr/bin/env bash
# A Save As that cannot write its file, in a real window: the file chooser is
# given /proc/x.wm2, the "Save Error" box appears, and after it the window
# still names the map's own file, which Ctrl+S then saves.
source "$(dirname "$0")/lib.sh"
here=$(dirname "$0")
map=$E2E_TMP/level.wm2
python3 "$here/wm2.py" empty "$map" 20 20 4

e2e_start_windowed_map "$map"
e2e_wait_title "Orvel - level.wm2"
# A painted cell, so that the map has something to lose.
xdotool mousemove --sync $(at_palette 3 0) click 1
xdotool mousemove --sync $(at_map 2 2) click 1

xdotool key ctrl+shift+s
chooser=$(e2e_wait_window "Save Area")
e2e_type_path "$chooser" /proc/x.wm2
error=$(e2e_confirm_chooser "$chooser" "Save Error")
e2e_shot save_error
e2e_activate "$error" key Return
e2e_wait_title "Orvel - level.wm2"

# Ctrl+S writes the map's own file: the "Saved" box, and the painted cell.
e2e_activate "$ORVEL_WID"
xdotool mousemove --sync $(at_map 8 8)
xdotool key ctrl+s
e2e_answer "Saved"
[ "$(python3 "$here/wm2.py" cell "$map" 2 2 0)" = "3 0 0" ] ||
  e2e_fail "level.wm2 does not hold the painted cell"
[ ! -e /proc/x.wm2 ] || e2e_fail "/proc/x.wm2 exists"
echo "save as failure: ok"
