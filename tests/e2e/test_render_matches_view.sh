#!/usr/bin/env bash
# `orvel --render --scale 3` of a map gives the pixels the editor's map view
# shows for it in a real window at scale 3: two sheets of different widths,
# three layers, transparent corners. Only opaque picture pixels are compared
# (the view shows its background through empty cells); the map has no solids
# or groups, which the view marks.
source "$(dirname "$0")/lib.sh"
here=$(dirname "$0")
peer="python3 $here/tiled_peer.py"
work=$E2E_TMP/view
mkdir -p "$work"
$peer sheets "$work/tiles"
$peer map "$work/map.wm2" plain
DISPLAY= "$ORVEL_BIN" --render --scale 3 -tiles "$work/tiles" "$work/map.wm2" "$E2E_SHOTS/render.png" ||
  e2e_fail "--render failed"

e2e_start_x
e2e_start_orvel -tiles "$work/tiles" -load "$work/map.wm2"
e2e_move 400 990  # the pointer's box stays out of the view
e2e_shot start
e2e_map_layout "$E2E_SHOTS/start.png"
# The 7 x 5 cells of 48 pixels, cut out of the screenshot.
view_of() {
  convert "$1" -crop "336x240+$map_x+$view_y" +repage "$E2E_TMP/view.png" &&
    $peer view "$E2E_TMP/view.png" "$E2E_SHOTS/render.png" 0 0
}
e2e_until 5 view view_of {} ||
  e2e_fail "the window's map view and --render differ"
echo "render matches view: ok"
