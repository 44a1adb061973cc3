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
marked() { [ "$(pixel "$1" $(tool_mark "$2"))" = "127 255 127" ]; }
save() {
  xdotool key ctrl+s
  e2e_answer Saved
}
# The map view's cell (COL, ROW) in screenshot SHOT is (or, with "not", is
# not) the green of a cell with nothing shown on it.
green() {
  local p
  p=$(pixel "$1" $(at_map "$2" "$3"))
  if [ "${4:-}" = not ]; then [ "$p" != "0 255 0" ]; else [ "$p" = "0 255 0" ]; fi
}

e2e_move $(at_palette 3 0) click 1
e2e_move $(at_map 8 8)
xdotool key F3
e2e_move $(at_map 1 1) click 1
e2e_move $(at_map 8 8)
# The stroke shows once F3 and the click have been handled.
e2e_until 5 layer2 eval 'green layer2 1 1 not && marked layer2 10 && marked layer2 11' || true
marked layer2 10 || e2e_fail "layer 2 is not shown after F3"
marked layer2 11 || e2e_fail "the solids display is off at the start"
green layer2 1 1 not || e2e_fail "the stroke on layer 2 does not show"

xdotool key F3
e2e_until 5 layer2_hidden eval '! marked layer2_hidden 10' || true
! marked layer2_hidden 10 || e2e_fail "F3 on the current layer 2 did not hide it"
xdotool key F3 F7
e2e_move $(at_map 2 1) click 1
e2e_move $(at_map 8 8)
xdotool key ctrl+t
e2e_until 5 solids_off eval 'marked solids_off 10 && ! marked solids_off 11 && green solids_off 2 1 not' ||
  true
marked solids_off 10 || e2e_fail "F3 did not show layer 2 again"
! marked solids_off 11 || e2e_fail "Ctrl+T left the solids display on"

save
for c in "1 1" "2 1"; do
  [ "$(cell $c 2)" = "3 0 0" ] || e2e_fail "cell ($c) of layer 2 holds '$(cell $c 2)'"
  [ "$(cell $c 0)" = "empty" ] || e2e_fail "cell ($c) of layer 0 holds '$(cell $c 0)'"
done
echo "shortcuts: ok"
