#!/usr/bin/env bash
# The brush in a real window. A 2 x 1 palette block rotated a quarter
# clockwise (Z) shows, before any press, translucent over the two cells a
# press would cover, and nowhere in the picture Enter saves; pressed, it
# paints those cells with the turned tiles, and flipped (Y) again elsewhere.
# A right-button drag over a 2 x 2 corner of the map shows its rubber band
# and takes the topmost visible tiles with their flips as a stamp, painted
# elsewhere. The picture Enter then saves is tmxrasterizer's picture of the
# expected map, written out cell by cell here, and so is tmxrasterizer's
# picture of the map saved back into its TMX file; the map saved into a
# layout (flips dropped, after the question) holds the tiles where they were
# put and nothing where the preview last was.
source "$(dirname "$0")/lib.sh"
here=$(dirname "$0")
peer="python3 $here/tiled_peer.py"
command -v tmxrasterizer >/dev/null || e2e_fail "tmxrasterizer (package tiled) is missing"
work=$E2E_TMP/brush
mkdir -p "$work"
cd "$work"
$peer sheets tiles
# Layer 0 of the corner: tile 3, tile 4 flipped left-right, tile 14 (of sheet
# 1), nothing; layer 1 covers only that empty cell, with tile 6 transposed.
corner="0,0,6,3,0 0,1,6,4,4 0,0,7,14,0 1,1,7,6,1"
$peer cells start.tmx 12 8 $corner

e2e_start_x
e2e_start_orvel -tiles "$work/tiles" -load "$work/start.tmx"
e2e_wait_title "Orvel - start.tmx"
e2e_move 400 990
e2e_shot before
e2e_map_layout "$E2E_SHOTS/before.png"
cell_box() { echo "$((map_x + $1 * S + 4)) $((view_y + $2 * S + 4)) $((S - 8)) $((S - 8))"; }
shot() { python3 "$E2E_LIB_DIR/shot.py" "$@"; }

# Tiles 0 and 1 of sheet 0 as a block, turned a quarter clockwise: tile 0
# over tile 1.
e2e_move $(at_palette 0 0) mousedown 1
e2e_move $(at_palette 1 0) mouseup 1
xdotool key z
e2e_move $(at_map 2 1)
e2e_until 5 preview shot differs {} "$E2E_SHOTS/before.png" $(cell_box 2 2) ||
  e2e_fail "no preview under the pointer"
cp "$E2E_SHOTS/preview.png" "$work/preview.png"

# Enter's picture of the map is the map as loaded.
xdotool key Return
e2e_answer "Screenshot Saved"
e2e_wait_file "$HOME/Orvel-Screenshot-0000.png"
DISPLAY= "$ORVEL_BIN" --render -tiles tiles start.tmx start.png || e2e_fail "--render failed"
$peer same "$HOME/Orvel-Screenshot-0000.png" start.png ||
  e2e_fail "the preview reached the picture Enter saved"

e2e_move $(at_map 2 1) click 1
xdotool key y
e2e_move $(at_map 4 1) click 1
e2e_move 400 990
e2e_until 5 painted shot differs {} "$E2E_SHOTS/before.png" $(cell_box 4 2) ||
  e2e_fail "the flipped block was not painted"
# The preview was the painted tiles at 160 of 255 over the empty cells.
for c in "2 1" "2 2"; do
  shot blend "$work/preview.png" "$E2E_SHOTS/painted.png" "$E2E_SHOTS/before.png" 160 $(cell_box $c) ||
    e2e_fail "cell ($c) of the preview is not its tile translucent"
done

# The stamp: a right-button drag from (0, 6) to (1, 7), its rubber band's
# white inner line on the left and right edges (of the row the pointer's
# cell box leaves alone).
e2e_move $(at_map 0 6) mousedown 3
e2e_move $(at_map 1 7)
e2e_wait_pixels "no rubber band while picking the stamp" band \
  $((map_x + 1)) $((view_y + 6 * S + 10)) "255 255 255" \
  $((map_x + 2 * S - 2)) $((view_y + 6 * S + 10)) "255 255 255"
xdotool mouseup 3
e2e_move $(at_map 6 3) click 1
# Escape: back to the palette's brush (the tile the press picked, tile 3 of
# sheet 0), previewed at (10, 6) while Enter saves the picture.
xdotool key Escape
e2e_move $(at_map 10 6)
e2e_until 5 last_preview shot differs {} "$E2E_SHOTS/before.png" $(cell_box 10 6) ||
  e2e_fail "no preview of the palette's brush after Escape"
xdotool key Return
e2e_answer "Screenshot Saved"
e2e_wait_file "$HOME/Orvel-Screenshot-0001.png"
cp "$HOME/Orvel-Screenshot-0001.png" "$E2E_SHOTS/brush_picture.png"

# Written out from the rules: the rotated block (diagonal + horizontal), the
# block flipped again (all three bits), the stamp in its arrangement on layer 0.
$peer cells expected.tmx 12 8 $corner 0,2,1,1,5 0,2,2,2,5 0,4,1,2,7 0,4,2,1,7 \
  0,6,3,3,0 0,7,3,4,4 0,6,4,14,0 0,7,4,6,1
DISPLAY= QT_QPA_PLATFORM=offscreen timeout 120 tmxrasterizer --no-smoothing expected.tmx peer.png \
  >"$E2E_TMP/tmxrasterizer.log" 2>&1 || { cat "$E2E_TMP/tmxrasterizer.log" >&2; e2e_fail "tmxrasterizer"; }
$peer same "$HOME/Orvel-Screenshot-0001.png" peer.png ||
  e2e_fail "the painted map and tmxrasterizer's picture of the expected map differ"

# Saved back into its TMX file (Ctrl+S): tmxrasterizer draws the saved map as
# it draws the expected one, so the flipped and rotated tiles are in the file.
cp start.tmx before.tmx
xdotool key ctrl+s
e2e_answer Saved
cmp -s start.tmx before.tmx && e2e_fail "Ctrl+S did not write the map back"
DISPLAY= QT_QPA_PLATFORM=offscreen timeout 120 tmxrasterizer --no-smoothing start.tmx saved.png \
  >"$E2E_TMP/tmxrasterizer.log" 2>&1 || { cat "$E2E_TMP/tmxrasterizer.log" >&2; e2e_fail "tmxrasterizer"; }
$peer same saved.png peer.png ||
  e2e_fail "tmxrasterizer draws the saved TMX map otherwise than the expected map"

# Saved into the wm2 layout (File > Save As), answering Yes to the question
# about the flips: the tiles where they were put, unturned, and nothing where
# the preview was.
e2e_file_menu 5 Return
chooser=$(e2e_wait_window "Save Area")
e2e_type_path "$chooser" "$work/brush.wm2"
warning=$(e2e_confirm_chooser "$chooser" Warning)
e2e_activate "$warning" key Tab Return
e2e_answer Saved
e2e_wait_title "Orvel - brush.wm2"
cell() { python3 "$here/wm2.py" cell "$work/brush.wm2" "$@"; }
for want in "2 1 0:0 0 0" "2 2 0:1 0 0" "4 1 0:1 0 0" "4 2 0:0 0 0" "6 3 0:2 0 0" "7 3 0:3 0 0" \
  "6 4 0:1 0 1" "7 4 0:1 1 0" "10 6 0:empty" "10 6 1:empty" "7 4 1:empty"; do
  at=${want%%:*}
  [ "$(cell $at)" = "${want#*:}" ] || e2e_fail "cell ($at) holds '$(cell $at)', not '${want#*:}'"
done
echo "brush: ok"
