#!/usr/bin/env bash
# A pasted block that still floats is saved where it lies, in a real window:
# a marquee over a painted block, Ctrl+X, Ctrl+V, a drag of the floating copy,
# Ctrl+S; the file holds the block at its new place and nowhere else. A copy
# floating over the saved map makes File > Exit ask; once Ctrl+Z has taken
# the paste back, the map is as saved and Exit closes at once.
source "$(dirname "$0")/lib.sh"
here=$(dirname "$0")
map=$E2E_TMP/float.wm2
python3 "$here/wm2.py" empty "$map" 20 20 4

e2e_start_windowed_map "$map"
e2e_wait_title "Orvel - float.wm2"
drag() {  # COL1 ROW1 COL2 ROW2 with the left button, through the midpoint
  e2e_move $(at_map "$1" "$2") mousedown 1
  e2e_move $(at_map $((($1 + $3) / 2)) $((($2 + $4) / 2)))
  e2e_move $(at_map "$3" "$4") mouseup 1
}
# The box of map cells (1, 1) to (2, 2) on screen: X Y W H.
block_box() { at_map 1 1 | awk -v s="$S" '{print $1 - s / 2, $2 - s / 2, 2 * s, 2 * s}'; }

# Tile (3, 0) on the block of cells (1..2, 1..2); the marquee over it, cut,
# pasted (it floats over the emptied cells) and dragged by its top-left cell
# to (5, 6); then Ctrl+S. The map view takes all of this in order.
e2e_move $(at_palette 3 0) click 1
drag 1 1 2 1
drag 1 2 2 2
xdotool key q
drag 1 1 2 2
xdotool key ctrl+x ctrl+v
drag 1 1 5 6
xdotool key ctrl+s
e2e_answer "Saved"
e2e_shot saved

bad=$(python3 - "$here" "$map" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import wm2
cells = wm2.read(sys.argv[2])
for y in range(20):
    for x in range(20):
        for layer in range(4):
            want = (3, 0, 0) if layer == 0 and 5 <= x <= 6 and 6 <= y <= 7 else None
            got = cells.get((x, y, layer))
            if got != want:
                print("cell (%d, %d) layer %d holds %s, not %s" % (x, y, layer, got, want))
PY
)
[ -z "$bad" ] || e2e_fail "the saved file is not the map with the block dropped at (5, 6): $bad"

# Ctrl+V floats the copy again over the empty cells (1..2, 1..2): nothing
# in the cells has changed, yet Exit asks; No keeps the editor.
e2e_shot before_paste
xdotool key ctrl+v
e2e_until 5 pasted python3 "$here/shot.py" differs {} "$E2E_SHOTS/before_paste.png" \
  $(block_box) >/dev/null || e2e_fail "Ctrl+V showed no floating copy at (1, 1)"
e2e_file_menu 9 Return
e2e_answer "Confirm Exit" Return
kill -0 "$ORVEL_PID" 2>/dev/null || e2e_fail "the editor ended although Exit was answered No"

# Ctrl+Z takes the paste back: the cells are shown empty again and Exit
# closes without a question.
xdotool key ctrl+z
e2e_wait_pixels "Ctrl+Z did not take the floating copy back" unpasted \
  $(at_map 1 1) "0 255 0" $(at_map 2 2) "0 255 0"
e2e_file_menu 9 Return
e2e_wait_exit 5
[ "$E2E_STATUS" = "0" ] || e2e_fail "Exit of the map as saved gave status '$E2E_STATUS'"
echo "floating save: ok"
