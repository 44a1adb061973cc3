#!/usr/bin/env bash
# A TMX map on its own tilesets in a real window: a JPG with margin and
# spacing in a folder of its own (its tileset declaring fewer tiles than the
# image holds), an external .tsx in another folder with tiles twice the grid's
# height and an offset, and an unused tileset whose image is missing. The
# window shows what `orvel --render` draws, which is what tmxrasterizer
# draws; the palette shows each tileset in its own grid, and a tile of the
# second tileset painted with the pencil lands as the same edit made in the
# file shows it, in the window and in the screenshot (Enter). A second map
# from File > Open Recent, with an image collection (a PNG and a BMP of other
# sizes) and an animated tile, shows what --render and tmxrasterizer draw,
# and the first comes back with its own sheets. A map whose tileset is a
# sheet of the tile folder (as our export writes them) then brings the tile
# folder's sheets back.
source "$(dirname "$0")/lib.sh"
peer="python3 $(dirname "$0")/tiled_peer.py"
command -v tmxrasterizer >/dev/null || e2e_fail "tmxrasterizer (package tiled) is missing"
work=$E2E_TMP/own
cp -r "$ORVEL_SOURCE_DIR/tests/data/own_tilesets" "$work"
maps=$work/maps
render() { DISPLAY= "$ORVEL_BIN" --render "$@" || e2e_fail "--render $* failed"; }

# --render against the peer, pixel for pixel.
for m in own props; do
  render "$maps/$m.tmx" "$E2E_SHOTS/${m}_render.png"
  (cd "$maps" && DISPLAY= QT_QPA_PLATFORM=offscreen tmxrasterizer $m.tmx "$E2E_SHOTS/${m}_peer.png") \
    2>"$E2E_TMP/peer.log" || e2e_fail "tmxrasterizer failed on $m.tmx"
  diff=$(compare -metric AE "$E2E_SHOTS/${m}_render.png" "$E2E_SHOTS/${m}_peer.png" null: 2>&1)
  [ "$diff" = 0 ] || e2e_fail "--render and tmxrasterizer differ in $diff pixels on $m.tmx"
  render --scale 3 "$maps/$m.tmx" "$E2E_SHOTS/${m}_render3.png"
done

# What the palette shows of the terrain tileset: its twelve tiles in a 4 x 3
# map of the same tileset, drawn by --render.
sed -e 's/width="6" height="5"/width="4" height="3"/g' \
  -e '/<layer id="2"/,/<\/layer>/d' "$maps/own.tmx" |
  python3 -c '
import re, sys
text = sys.stdin.read()
print(re.sub(r"<data encoding=\"csv\">.*?</data>",
             "<data encoding=\"csv\">1,2,3,4,\n5,6,7,8,\n9,10,11,12</data>", text, flags=re.S))
' >"$maps/palette.tmx"
# The selection's box around a palette cell (3 pixels inside the W x H cell
# at X, 0; the first by default) is no part of the sheet.
unboxed() {
  local w=$2 h=$3 x=${4:-0}
  convert "$1" -alpha set -region "${w}x3+$x+0" -alpha transparent -region "${w}x3+$x+$((h - 3))" \
    -alpha transparent -region "3x$h+$x+0" -alpha transparent -region "3x$h+$((x + w - 3))+0" \
    -alpha transparent +region "PNG32:$1"
}
render --scale 3 "$maps/palette.tmx" "$E2E_SHOTS/terrain_palette.png"
unboxed "$E2E_SHOTS/terrain_palette.png" 48 48
# The trees tileset in the palette: its image at scale 3 (no margin).
convert "$work/art/trees.png" -sample 300% "$E2E_SHOTS/trees_palette.png"
unboxed "$E2E_SHOTS/trees_palette.png" 48 96
# The map after the pencil puts tree 2 (id 14) at column 3, row 3 of "Trees".
python3 - "$maps/own.tmx" "$maps/painted.tmx" <<'PY'
import sys
text = open(sys.argv[1]).read()
head, trees = text.split('<layer id="2"')
trees = trees.replace("0,14,0,0,15,0,", "0,14,0,14,15,0,", 1)
open(sys.argv[2], "w").write(head + '<layer id="2"' + trees)
PY
cmp -s "$maps/own.tmx" "$maps/painted.tmx" && e2e_fail "painted.tmx is the same map"
# A map on sheet 1 of the tile folder, which it names by its own path.
demo=$ORVEL_SOURCE_DIR/assets/demo
cat >"$maps/folder.tmx" <<XML
<map orientation="orthogonal" width="3" height="2" tilewidth="16" tileheight="16">
 <tileset firstgid="1" name="tiles1" tilewidth="16" tileheight="16" tilecount="256" columns="16">
  <image source="$demo/tiles1.png" width="256" height="256" trans="ff00ff"/>
 </tileset>
 <layer name="Layer 0" width="3" height="2"><data encoding="csv">1,2,3,17,18,19</data></layer>
</map>
XML
render -tiles "$demo" --scale 3 "$maps/folder.tmx" "$E2E_SHOTS/folder_render3.png"
convert "$demo/tiles0.png" -crop 64x48+0+0 +repage -sample 300% "PNG32:$E2E_SHOTS/folder_palette.png"
# The selection stays at the second tile, where the trees' palette had it.
unboxed "$E2E_SHOTS/folder_palette.png" 48 48 48
render --scale 3 "$maps/painted.tmx" "$E2E_SHOTS/painted_render3.png"
render "$maps/painted.tmx" "$E2E_SHOTS/painted_render.png"

e2e_start_windowed_map "$maps/own.tmx" "recent0=$maps/props.tmx" "recent1=$maps/folder.tmx"
e2e_wait_title "Orvel - own.tmx"
e2e_move 5 790 # the pointer's box stays out of the view
view_is() {
  local size
  size=$(identify -format %wx%h "$2")
  convert "$1" -crop "$size+$map_x+$view_y" +repage "PNG24:$E2E_TMP/view.png" &&
    $peer view "$E2E_TMP/view.png" "$2" 0 0
}
palette_is() {
  convert "$1" -crop "$3+$palette_x+$view_y" +repage "PNG24:$E2E_TMP/palette.png" &&
    $peer view "$E2E_TMP/palette.png" "$2" 0 0
}
e2e_until 5 opened view_is {} "$E2E_SHOTS/own_render3.png" ||
  e2e_fail "the window does not show what --render draws"
e2e_until 5 terrain palette_is {} "$E2E_SHOTS/terrain_palette.png" 192x144 ||
  e2e_fail "the palette does not show the terrain tileset in its own grid"
grep -q "nowhere" "$E2E_TMP/orvel.err" && e2e_fail "the unused tileset was looked at"

# File > Open Recent, second entry (the first is the map open): the other map,
# then the first again.
e2e_file_menu 3 Right Down Return
e2e_wait_title "Orvel - props.tmx"
e2e_move 5 790
e2e_until 5 props view_is {} "$E2E_SHOTS/props_render3.png" ||
  e2e_fail "the window does not show what --render draws of props.tmx"
e2e_file_menu 3 Right Down Return
e2e_wait_title "Orvel - own.tmx"
e2e_move 5 790
e2e_until 5 reopened view_is {} "$E2E_SHOTS/own_render3.png" ||
  e2e_fail "own.tmx does not come back with its own sheets"

# The second tileset from the drop-down, its second tile, on layer 1.
row_h=$E2E_COMBO_H
list_row_cyan() {
  python3 "$E2E_LIB_DIR/shot.py" is "$1" $((palette_x + 100)) $((combo_y + row_h + row_h / 2)) 0 216 255
}
e2e_move $((palette_x + 100)) $((combo_y + row_h / 2)) click 1
e2e_until 5 sheet_list list_row_cyan {} >/dev/null || e2e_fail "the sheet drop-down did not open"
e2e_move $((palette_x + 100)) $((combo_y + 2 * row_h + row_h / 2)) click 1
e2e_until 5 trees palette_is {} "$E2E_SHOTS/trees_palette.png" 144x96 ||
  e2e_fail "the palette does not show the trees tileset in its own grid"
e2e_move $((palette_x + 48 + 24)) $((view_y + 60)) click 1
xdotool key F2
e2e_move $(at_map 3 3) click 1
e2e_move 5 790
e2e_until 5 painted view_is {} "$E2E_SHOTS/painted_render3.png" ||
  e2e_fail "the painted tree is not where the edited file has it"

# The screenshot (Enter) is the picture --render draws of the edited file.
xdotool key Return
box=$(e2e_wait_window "Screenshot Saved")
e2e_activate "$box" key Return
e2e_wait_window_gone "Screenshot Saved"
cp "$HOME/Orvel-Screenshot-0000.png" "$E2E_SHOTS/screenshot.png" || e2e_fail "no screenshot in \$HOME"
diff=$(compare -metric AE "$E2E_SHOTS/screenshot.png" "$E2E_SHOTS/painted_render.png" null: 2>&1)
[ "$diff" = 0 ] || e2e_fail "the screenshot and --render of the edited file differ in $diff pixels"

# File > Open Recent, the third entry: the tile folder's map.
e2e_file_menu 3 Right Down Down Return
box=$(e2e_wait_window "Warning")
e2e_activate "$box" key alt+y
e2e_wait_title "Orvel - folder.tmx"
e2e_activate "$ORVEL_WID"
e2e_move 5 790
e2e_until 5 folder view_is {} "$E2E_SHOTS/folder_render3.png" ||
  e2e_fail "the tile folder's map does not show what --render draws of it"
e2e_until 5 folder_sheet palette_is {} "$E2E_SHOTS/folder_palette.png" 192x144 ||
  e2e_fail "the palette does not show the tile folder's sheet 0"
echo "own tilesets: ok"
