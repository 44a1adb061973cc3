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
top=$(python3 "$here/layout_check.py" top "$E2E_SHOTS/start.png")
view_y=$((top + 51 + 28))
palette_x=802
S=48

at_map() { echo "$((5 + $1 * S + S / 2)) $((view_y + $2 * S + S / 2))"; }
at_palette() { echo "$((palette_x + $1 * S + S / 2)) $((view_y + $2 * S + S / 2))"; }
drag() {  # x1 y1 x2 y2 with the left button
  xdotool mousemove --sync $(at_map "$1" "$2") mousedown 1
  xdotool mousemove --sync $(at_map $((($1 + $3) / 2)) $((($2 + $4) / 2)))
  xdotool mousemove --sync $(at_map "$3" "$4") mouseup 1
}

# Tile (3, 0) on a 2 x 2 block at (1, 1) and on cells (10..12, 3).
xdotool mousemove --sync $(at_palette 3 0) click 1
drag 1 1 2 1
drag 1 2 2 2
drag 10 3 12 3

# Marquee over the block, Ctrl+C, pointer elsewhere, Ctrl+V: the copy floats
# over its source; drag it by one of its cells to (5, 6) and drop it.
xdotool key q
drag 1 1 2 2
xdotool key ctrl+c
xdotool mousemove --sync $(at_map 9 9)
xdotool key ctrl+v
sleep 0.3
e2e_shot pasted
drag 1 1 5 6
sleep 0.3
e2e_shot floating_moved
xdotool key ctrl+d

# F and a click on the original block fill it with tile (5, 0).
xdotool key f
xdotool mousemove --sync $(at_palette 5 0) click 1
xdotool mousemove --sync $(at_map 1 1) click 1

# The wand picks the row at (10..12, 3); Delete empties it.
xdotool key w
xdotool mousemove --sync $(at_map 11 3) click 1
sleep 0.3
e2e_shot wand
xdotool key Delete
sleep 0.3
e2e_shot done

# File > Save, then dismiss the "Saved" box.
xdotool mousemove --sync 18 31 click 1
sleep 0.5
xdotool mousemove --sync 46 130 click 1
saved=
for i in $(seq 1 50); do
  saved=$(xdotool search --onlyvisible --name '^Saved$' 2>/dev/null | head -n 1 || true)
  [ -n "$saved" ] && break
  sleep 0.1
done
[ -n "$saved" ] || e2e_fail "no \"Saved\" box appeared"
xdotool windowactivate --sync "$saved" key Return
sleep 0.5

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
