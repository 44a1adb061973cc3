#!/usr/bin/env bash
# Painting in a real window: a palette tile is picked with the mouse, the
# pencil is dragged across map cells, a right-click picks a painted cell's
# tile, and the saved file holds exactly those tiles.
source "$(dirname "$0")/lib.sh"
here=$(dirname "$0")
map=$E2E_TMP/paint.wm2
python3 "$here/wm2.py" empty "$map" 20 20 4
cell() { python3 "$here/wm2.py" cell "$map" "$@"; }

e2e_start_x
e2e_start_orvel -tiles "$ORVEL_SOURCE_DIR/assets/demo" -load "$map"
e2e_shot start
e2e_map_layout "$E2E_SHOTS/start.png"

# Pick tile (3, 0) of sheet 0 and drag the pencil over cells (1,1) to (3,1).
e2e_move $(at_palette 3 0) click 1
e2e_move $(at_map 1 1) mousedown 1
e2e_move $(at_map 2 1)
e2e_move $(at_map 3 1) mouseup 1

# Pick tile (5, 0), then right-click a painted cell: the pencil takes that
# cell's tile again, and a click on (1, 3) paints it there.
e2e_move $(at_palette 5 0) click 1
e2e_move $(at_map 2 1) click 3
e2e_move $(at_map 1 3) click 1
# With the pointer parked on the status line, the four painted cells show
# the palette's tile (3, 0) (the palette's selection box on the tile's border
# leaves a 4-pixel rim out).
e2e_move 400 990
painted() {
  local c
  for c in "1 1" "2 1" "3 1" "1 3"; do
    python3 "$here/layout_check.py" same-pixels "$1" $(at_map $c | awk '{print $1 - 20, $2 - 20}') \
      $(at_palette 3 0 | awk '{print $1 - 20, $2 - 20}') 40 || return 1
  done
}
e2e_until 5 painted painted {} || e2e_fail "the painted cells do not show tile (3, 0)"

# File > Save, then dismiss the "Saved" box.
e2e_menu_save saved_box

for x in 1 2 3; do
  [ "$(cell $x 1 0)" = "3 0 0" ] || e2e_fail "cell ($x, 1) holds '$(cell $x 1 0)', not tile (3, 0)"
done
[ "$(cell 1 3 0)" = "3 0 0" ] || e2e_fail "the right-click did not pick the painted tile"
[ "$(cell 0 1 0)" = "empty" ] || e2e_fail "cell (0, 1) was painted"
[ "$(cell 4 1 0)" = "empty" ] || e2e_fail "cell (4, 1) was painted"
echo "painting: ok"
