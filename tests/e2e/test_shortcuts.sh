#!/usr/bin/env bash
# The window-wide shortcuts in a real 1280 x 800 window: F3 makes layer 2
# current (a stroke lands there), F3 again hides it, F7 on a four-layer map
# changes nothing, Ctrl+T switches the solids display off; checked through
# the saved map and the tool bar's marks.
source "$(dirname "$0")/lib.sh"
here=$(dirname "$0")
map=$E2E_TMP/keys.wm2
python3 "$here/wm2.py" empty "$map" 20 20 4
cell() { python3 "$here/wm2.py" cell "$map" "$@"; }
e2e_start_windowed_map "$map"
# The green square behind a tool bar toggle: 10 is the layer, 11 the solids.
marked() { [ "$(pixel "$1" $((X + 50 * $2 + 3)) $((top + 3)))" = "127 255 127" ]; }
save() {
  xdotool key ctrl+s
  local box
  box=$(timeout 10 xdotool search --sync --onlyvisible --name '^Saved$' | head -n 1) ||
    e2e_fail "Ctrl+S showed no \"Saved\" box"
  xdotool windowactivate --sync "$box" key Return
  sleep 0.5
  xdotool windowactivate --sync "$ORVEL_WID"
}

e2e_move $(at_palette 3 0) click 1
e2e_move $(at_map 8 8)
xdotool key F3
sleep 0.3
e2e_move $(at_map 1 1) click 1
e2e_move $(at_map 8 8)
sleep 0.3
e2e_shot layer2
marked layer2 10 || e2e_fail "layer 2 is not shown after F3"
marked layer2 11 || e2e_fail "the solids display is off at the start"

xdotool key F3
sleep 0.3
e2e_shot layer2_hidden
! marked layer2_hidden 10 || e2e_fail "F3 on the current layer 2 did not hide it"
xdotool key F3 F7
sleep 0.3
e2e_move $(at_map 2 1) click 1
e2e_move $(at_map 8 8)
xdotool key ctrl+t
sleep 0.3
e2e_shot solids_off
marked solids_off 10 || e2e_fail "F3 did not show layer 2 again"
! marked solids_off 11 || e2e_fail "Ctrl+T left the solids display on"

save
for c in "1 1" "2 1"; do
  [ "$(cell $c 2)" = "3 0 0" ] || e2e_fail "cell ($c) of layer 2 holds '$(cell $c 2)'"
  [ "$(cell $c 0)" = "empty" ] || e2e_fail "cell ($c) of layer 0 holds '$(cell $c 0)'"
done
echo "shortcuts: ok"
