#!/usr/bin/env bash
# A tile folder whose sheet 1 cannot be decoded: one "Load Error" box names
# tiles1.png, sheet 0 and sheet 2 still draw in their places, the cell on
# sheet 1 draws nothing, and saving keeps that cell's tile.
source "$(dirname "$0")/lib.sh"
tiles=$E2E_TMP/tiles
mkdir -p "$tiles"
cp "$ORVEL_SOURCE_DIR/assets/demo/tiles0.png" "$tiles/tiles0.png"
printf '\211PNG\r\n\032\nnot really a picture' >"$tiles/tiles1.png"
cp "$ORVEL_SOURCE_DIR/assets/demo/tiles1.png" "$tiles/tiles2.png"

# A 4 x 1 wm2 map: tile (0, 0) of sheets 0, 1 and 2, then an empty cell.
map=$E2E_TMP/level.wm2
python3 - "$map" <<'PY'
import struct, sys
cells = bytes([1, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 2, 0])
with open(sys.argv[1], "wb") as f:
    f.write(b"WM3!" + struct.pack("<hhB", 4, 1, 1) + bytes(4) + cells + struct.pack("<h", 0))
PY
cp "$map" "$E2E_TMP/original.wm2"

mkdir -p "$XDG_CONFIG_HOME/Quillmoor/Orvel"
printf 'window_x=0\nwindow_y=0\nwindow_w=1280\nwindow_h=800\nwindow_maximized=0\n' \
  >"$XDG_CONFIG_HOME/Quillmoor/Orvel/config.txt"
e2e_start_x
e2e_start_orvel -tiles "$tiles" -load "$map"
box=$(e2e_wait_window "Load Error")
e2e_shot box
grep -q "tile sheet 'tiles1.png' in '$tiles' could not be read" "$E2E_TMP/orvel.err" ||
  e2e_fail "stderr does not name tiles1.png: $(cat "$E2E_TMP/orvel.err")"
[ "$(grep -c "could not be read" "$E2E_TMP/orvel.err")" = 1 ] ||
  e2e_fail "stderr names more than tiles1.png: $(cat "$E2E_TMP/orvel.err")"
e2e_activate "$box" key Return
no_box() { [ -z "$(e2e_find_window "Load Error")" ]; }
e2e_poll no_box || e2e_fail "the \"Load Error\" box did not go, or a second one came"

# Pixel (8, 8) of each map cell at scale 3 (pixel (24, 24) on screen) shows
# pixel (8, 8) of its tile: cell 0 sheet 0's, cell 2 sheet 2's, and cell 1
# (on the unreadable sheet) the same as the empty cell 3. The cells are found
# below the layer drop-down's cyan strip.
xdotool mousemove --sync 5 990
drawn() {
  python3 - "$1" "$tiles" <<'PY'
import os, sys
sys.path.insert(0, os.path.join(os.environ["ORVEL_SOURCE_DIR"], "tools"))
import pngfile
shot, _ = pngfile.read_png(sys.argv[1])
sheet0, _ = pngfile.read_png(sys.argv[2] + "/tiles0.png")
sheet2, _ = pngfile.read_png(sys.argv[2] + "/tiles2.png")
CYAN = (0, 216, 255)
ys = [y for y in range(20, 200) if shot[y][100][:3] == CYAN]
if not ys:
    sys.exit("no layer drop-down found")
view_y = ys[0] + int(os.environ["E2E_COMBO_H"])
x0 = next(x for x in range(100) if shot[ys[0]][x][:3] == CYAN)  # the window's left edge
cells = [shot[view_y + 24][x0 + c * 48 + 24][:3] for c in range(4)]
want = [sheet0[8][8][:3], cells[3], sheet2[8][8][:3], cells[3]]
print("cells", cells, "expected", want)
sys.exit(0 if cells == want and cells[0] != cells[3] else 1)
PY
}
e2e_until 5 drawn drawn {} || e2e_fail "sheets 0 and 2 do not draw in their places"

e2e_menu_save saved
cmp "$E2E_TMP/original.wm2" "$map" || e2e_fail "the saved map differs from the one opened"
xdotool windowactivate --sync "$ORVEL_WID" key --clearmodifiers alt+F4
e2e_wait_exit 5
echo "unreadable sheet: ok"
