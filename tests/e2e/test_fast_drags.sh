#!/usr/bin/env bash
# Fast drags in a real window: the pointer jumps several cells in one move
# while Clone and the Layer Mover are held, and every cell on the way is
# painted or moved, as the saved map shows.
source "$(dirname "$0")/lib.sh"
here=$(dirname "$0")
map=$E2E_TMP/drags.wm2

# A 20 x 20 map of 4 layers whose layer 0 holds tile (4, 0) on cells (6..11, 4).
python3 - "$map" <<'PY'
import struct, sys
w, h, layers = 20, 20, 4
data = b"WM3!" + struct.pack("<hhB", w, h, layers) + bytes(w * h)
for layer in range(layers):
    for y in range(h):
        for x in range(w):
            data += bytes([1, 4, 0, 0]) if layer == 0 and y == 4 and 6 <= x <= 11 else b"\0"
open(sys.argv[1], "wb").write(data + struct.pack("<h", 0))
PY

# Presses the left button on cell (C1, R1), moves to (C2, R2) in one jump and
# lets go there.
jump_drag() {
  xdotool mousemove --sync $(at_map "$1" "$2") mousedown 1
  xdotool mousemove --sync $(at_map "$3" "$4") mouseup 1
}

e2e_start_windowed_map "$map"

# Clone from palette tile (2, 1): a jump from (3, 2) to (7, 2).
xdotool mousemove --sync $(at_palette 2 1) click 1
xdotool mousemove --sync $(at_map 12 12)
xdotool key k
jump_drag 3 2 7 2

# Layer Mover from layer 0 (current when V is pressed) to layer 1 (F2): a
# jump from (7, 4) to (10, 4).
xdotool mousemove --sync $(at_map 12 12)
xdotool key v F2
jump_drag 7 4 10 4
xdotool mousemove --sync $(at_map 12 12)
e2e_shot dragged

e2e_menu_save

bad=$(python3 - "$here" "$map" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import wm2
cells = wm2.read(sys.argv[2])
want = {}
for x in range(3, 8):
    want[(x, 2, 0)] = (2 + x - 3, 1, 0)  # cloned: the palette walks with the pointer
for x in (6, 11):
    want[(x, 4, 0)] = (4, 0, 0)  # beyond the drag: not moved
for x in range(7, 11):
    want[(x, 4, 1)] = (4, 0, 0)  # moved to layer 1
for key in sorted(set(cells) | set(want)):
    if cells.get(key) != want.get(key):
        print("cell (%d, %d) layer %d holds %s, not %s" % (key + (cells.get(key), want.get(key))))
PY
)
[ -z "$bad" ] || e2e_fail "$bad"
echo "fast drags: ok"
