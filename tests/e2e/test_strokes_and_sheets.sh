#!/usr/bin/env bash
# A kelp map (12-pixel tiles) in a real window: palette tiles past column 15
# paint, a fast drag paints every cell it crosses, and a right-click pick of
# a tile of another sheet switches the sheet drop-down to that sheet.
source "$(dirname "$0")/lib.sh"
check() { python3 "$(dirname "$0")/layout_check.py" "$@"; }
map=$E2E_TMP/level.map
python3 - "$map" <<'PY'
import struct, sys
w, h, layers = 20, 20, 4
with open(sys.argv[1], "wb") as f:
    f.write(struct.pack("<hhB", w, h, layers) + bytes([255, 0]) * (w * h * layers))
PY
# Prints "x y" of layer 0 at cell (col, row) of the kelp map, solid bit cleared.
cell() {
  python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); i = 5 + 2 * (int(sys.argv[3]) * 20 + int(sys.argv[2])); print(d[i], d[i + 1] & 127)' "$map" "$1" "$2"
}

e2e_start_x
e2e_start_orvel -kelp -tiles "$ORVEL_SOURCE_DIR/assets/demo" -load "$map"
e2e_move 5 990
e2e_shot start
e2e_map_layout "$E2E_SHOTS/start.png"
S=36  # 12-pixel tiles at scale 3
row_h=$E2E_COMBO_H
# The sheet drop-down's list is open when its first row (below the scroll-up
# row that covers the drop-down) shows the list's cyan.
list_row_cyan() {
  python3 "$E2E_LIB_DIR/shot.py" is "$1" $((palette_x + 100)) $((combo_y + row_h + row_h / 2)) 0 216 255
}
sheet_entry() {  # picks entry $1 of the sheet drop-down and waits for the list to close
  e2e_move $((palette_x + 100)) $((combo_y + row_h / 2)) click 1
  e2e_until 5 sheet_list list_row_cyan {} >/dev/null || e2e_fail "the sheet drop-down did not open"
  e2e_move $((palette_x + 100)) $((combo_y + row_h + $1 * row_h + row_h / 2)) click 1
  e2e_until 5 sheet_list eval '! list_row_cyan {}' >/dev/null || e2e_fail "the sheet list did not close"
}

# Palette column 17 exists only at 12-pixel tiles.
e2e_move $(at_palette 17 0) click 1
e2e_move $(at_map 1 1) click 1

# Fast drags: the pointer jumps from cell to cell far away in one event.
e2e_move $(at_palette 2 0) click 1
e2e_move $(at_map 1 4) mousedown 1
e2e_move $(at_map 9 4)
e2e_move $(at_map 9 8) mouseup 1

# A tile of sheet 1 at (12, 1); back on sheet 0, a right-click picks it and
# the drop-down shows "Sheet 1" again.
sheet_entry 1
e2e_move 5 990
# The drop-down names another sheet than at the start.
e2e_until 5 sheet1_chosen python3 "$E2E_LIB_DIR/shot.py" differs {} "$E2E_SHOTS/start.png" \
  $((palette_x + 3)) "$combo_y" 150 "$row_h" || e2e_fail "the sheet drop-down does not show sheet 1"
e2e_move $(at_palette 3 0) click 1
e2e_move $(at_map 12 1) click 1
sheet_entry 0
e2e_move $(at_map 12 1) click 3
e2e_move 5 990
e2e_until 5 picked check same-text {} "$E2E_SHOTS/sheet1_chosen.png" \
  "$((palette_x + 3)),$combo_y,150,$row_h" "$((palette_x + 3)),$combo_y,150,$row_h" ||
  e2e_fail "the sheet drop-down does not show the picked tile's sheet"

# File > Save, then dismiss the "Saved" box.
e2e_menu_save
e2e_shot saved

[ "$(cell 1 1)" = "17 0" ] || e2e_fail "palette column 17 painted '$(cell 1 1)' at (1, 1)"
for c in "1 4" "2 4" "3 4" "4 4" "5 4" "6 4" "7 4" "8 4" "9 4" "9 5" "9 6" "9 7" "9 8"; do
  [ "$(cell $c)" = "2 0" ] || e2e_fail "the drag left cell ($c) as '$(cell $c)'"
done
[ "$(cell 0 4)" = "255 0" ] && [ "$(cell 10 4)" = "255 0" ] && [ "$(cell 8 5)" = "255 0" ] ||
  e2e_fail "the drag painted cells off its path"
[ "$(cell 12 1)" = "3 0" ] || e2e_fail "the sheet-1 tile is '$(cell 12 1)'"
echo "strokes and sheets: ok"
