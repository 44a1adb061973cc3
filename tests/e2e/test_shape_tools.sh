#!/usr/bin/env bash
# The shape tools in a real window: a rectangle, a line, a filled ellipse and
# a Shift-squared ellipse are dragged with the mouse, a rectangle drag is
# dropped with Escape, the shape shows under the pointer while it is dragged
# and only the released shapes reach the saved file, cell by cell.
source "$(dirname "$0")/lib.sh"
here=$(dirname "$0")
map=$E2E_TMP/shapes.wm2
python3 "$here/wm2.py" empty "$map" 20 20 4

e2e_start_x
e2e_start_orvel -tiles "$ORVEL_SOURCE_DIR/assets/demo" -load "$map"
e2e_shot start
e2e_map_layout "$E2E_SHOTS/start.png"
GREEN="0 255 0"

# A pixel near the middle of cell (C, R) of the map view: left of the centre,
# where the pointer's arrow does not reach.
in_cell() { echo "$((map_x + $1 * S + S / 4)) $((view_y + $2 * S + S / 2))"; }
# The shape's preview is drawn over cell (C, R) of the screenshot $3: not the
# map's green there.
previewed() { ! python3 "$E2E_LIB_DIR/shot.py" is "$3" $(in_cell "$1" "$2") $GREEN >/dev/null; }
# Cells (C, R)... of the screenshot show the map's green.
all_green() {
  local shot=$1
  shift
  while [ $# -gt 0 ]; do
    python3 "$E2E_LIB_DIR/shot.py" is "$shot" $(in_cell "$1" "$2") $GREEN || return 1
    shift 2
  done
}

# Palette tile (3, 0); the Rectangle (B) dragged from (1, 1) to (5, 3). Mid-
# drag its border shows and its inside does not.
e2e_move $(at_palette 3 0) click 1
e2e_move $(at_map 10 10) key b
e2e_move $(at_map 1 1) mousedown 1
e2e_move $(at_map 4 2)
e2e_move $(at_map 5 3)
# (Column 5 is on the border only once the pointer has reached it.)
rect_previewed() { previewed 3 1 "$1" && previewed 5 2 "$1" && all_green "$1" 3 2; }
e2e_until 5 rect_preview rect_previewed {} ||
  e2e_fail "the preview does not show the rectangle's border alone"
xdotool mouseup 1

# The Line (L) from (1, 6) to (6, 8).
e2e_move $(at_map 10 10) key l
e2e_move $(at_map 1 6) mousedown 1
e2e_move $(at_map 3 7)
e2e_move $(at_map 6 8) mouseup 1

# The Filled Ellipse from its tool-bar slot (17), from (12, 5) to (8, 1).
e2e_move $(at_tool 17) click 1
e2e_move $(at_map 12 5) mousedown 1
e2e_move $(at_map 10 3)
e2e_move $(at_map 8 1)
e2e_until 5 ellipse_preview previewed 10 3 {} || e2e_fail "no preview of the filled ellipse"
xdotool mouseup 1

# A Rectangle from (8, 9) to (12, 13) dropped with Escape: its preview goes
# and the release paints nothing.
e2e_move $(at_map 10 15) key b
e2e_move $(at_map 8 9) mousedown 1
e2e_move $(at_map 12 13)
e2e_until 5 escape_preview previewed 8 11 {} || e2e_fail "no preview of the rectangle to drop"
xdotool key Escape
e2e_until 5 escaped all_green {} 8 11 10 9 || e2e_fail "the dropped rectangle's preview stayed"
xdotool mouseup 1

# The Ellipse (E) with Shift held, dragged from (1, 11) to (3, 12): squared
# to 3 x 3 on its longer side, a ring of four cells.
e2e_move $(at_map 10 15) key e
xdotool keydown shift
e2e_move $(at_map 1 11) mousedown 1
e2e_move $(at_map 3 12) mouseup 1
xdotool keyup shift
e2e_move $(at_map 10 15)
e2e_until 5 drawn previewed 2 13 {} || e2e_fail "the squared ellipse is not drawn at (2, 13)"

e2e_menu_save

bad=$(python3 - "$here" "$map" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import wm2
cells = wm2.read(sys.argv[2])
shapes = [
    (1, 1, ["#####",
            "#...#",
            "#####"]),
    (1, 6, ["##....",   # Bresenham: y = 2x / 5 rounded
            "..##..",
            "....##"]),
    (8, 1, [".###.",
            "#####",
            "#####",
            "#####",
            ".###."]),
    (1, 11, [".#.",
             "#.#",
             ".#."]),
]
want = {}
for left, top, rows in shapes:
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch == "#":
                want[(left + x, top + y, 0)] = (3, 0, 0)
for key in sorted(set(cells) | set(want)):
    if cells.get(key) != want.get(key):
        print("cell (%d, %d) layer %d holds %s, not %s" % (key + (cells.get(key), want.get(key))))
PY
)
[ -z "$bad" ] || e2e_fail "$bad"
echo "shape tools: ok"
