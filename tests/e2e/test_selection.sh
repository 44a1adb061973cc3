#!/usr/bin/env bash
# Selections and the clipboard in a real window: a marquee is dragged over a
# painted block, copied, pasted, dragged as a floating copy and dropped; a
# block is flood-filled with F and a click; a row is picked with the magic wand
# and deleted. The saved file holds exactly the result.
source "$(dirname "$0")/lib.sh"
here=$(dirname "$0")
map=$E2E_TMP/select.wm2
python3 "$here/wm2.py" empty "$map" 20 20 4
cell() { python3 "$here/wm2.py" cell "$map" "$@"; }

e2e_start_x
e2e_start_orvel -tiles "$ORVEL_SOURCE_DIR/assets/demo" -load "$map"
e2e_shot start
e2e_map_layout "$E2E_SHOTS/start.png"
drag() {  # x1 y1 x2 y2 with the left button
  e2e_move $(at_map "$1" "$2") mousedown 1
  e2e_move $(at_map $((($1 + $3) / 2)) $((($2 + $4) / 2)))
  e2e_move $(at_map "$3" "$4") mouseup 1
}

# Whether cell COL ROW of screenshot SHOT shows palette tile TX TY (the
# palette's selection box and the pointer's box on a cell's border leave a
# 4-pixel rim out).
shows() {  # SHOT COL ROW TX TY
  python3 "$here/layout_check.py" same-pixels "$1" \
    $(at_map "$2" "$3" | awk '{print $1 - 20, $2 - 20}') $(at_palette "$4" "$5" | awk '{print $1 - 20, $2 - 20}') 40
}
empty() {  # SHOT COL ROW...: the cells' centres show the green of empty cells
  local shot=$1 args=()
  shift
  while [ $# -gt 0 ]; do
    args+=($(at_map "$1" "$2") 0 255 0)
    shift 2
  done
  python3 "$here/shot.py" is "$shot" "${args[@]}"
}

# Tile (3, 0) on a 2 x 2 block at (1, 1) and on cells (10..12, 3).
e2e_move $(at_palette 3 0) click 1
drag 1 1 2 1
drag 1 2 2 2
drag 10 3 12 3
painted() { shows "$1" 1 1 3 0 && shows "$1" 2 2 3 0 && shows "$1" 10 3 3 0 && shows "$1" 12 3 3 0; }
e2e_until 5 painted painted {} || e2e_fail "the block and the row were not painted"

# Marquee over the block, Ctrl+C, pointer elsewhere, Ctrl+V: the copy floats
# over its source (so the screen hardly changes; the move below shows it);
# drag it by one of its cells to (5, 6) and drop it.
xdotool key q
drag 1 1 2 2
xdotool key ctrl+c
e2e_move $(at_map 9 9)
xdotool key ctrl+v
e2e_shot pasted
drag 1 1 5 6
moved() { shows "$1" 6 7 3 0 && shows "$1" 1 1 3 0; }
e2e_until 5 floating_moved moved {} || e2e_fail "the pasted copy did not move to (5, 6)"
xdotool key ctrl+d

# F and a click on the original block fill it with tile (5, 0).
xdotool key f
e2e_move $(at_palette 5 0) click 1
e2e_move $(at_map 1 1) click 1
e2e_until 5 filled shows {} 2 2 5 0 || e2e_fail "the block was not filled with tile (5, 0)"

# The wand picks the row at (10..12, 3) (its outline changes the row on
# screen); Delete empties it.
xdotool key w
e2e_move $(at_map 11 3) click 1
e2e_until 5 wand python3 "$here/shot.py" differs {} "$E2E_SHOTS/filled.png" \
  $(at_map 10 3 | awk '{print $1 - 30, $2 - 30}') $((3 * S + 12)) $((S + 12)) ||
  e2e_fail "the wand's click on the row changed nothing on screen"
xdotool key Delete
e2e_until 5 done empty {} 10 3 11 3 12 3 || e2e_fail "Delete did not empty the row"

# File > Save, then dismiss the "Saved" box.
e2e_menu_save

# Every cell of every layer, in one pass over the saved file.
bad=$(python3 - "$here" "$map" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import wm2
cells = wm2.read(sys.argv[2])
for y in range(20):
    for x in range(20):
        for layer in range(4):
            want = None
            if layer == 0 and 1 <= x <= 2 and 1 <= y <= 2:
                want = (5, 0, 0)  # filled
            if layer == 0 and 5 <= x <= 6 and 6 <= y <= 7:
                want = (3, 0, 0)  # the dropped copy
            got = cells.get((x, y, layer))
            if got != want:
                print("cell (%d, %d) layer %d holds %s, not %s" % (x, y, layer, got, want))
PY
)
[ -z "$bad" ] || e2e_fail "$bad"
echo "selection: ok"
