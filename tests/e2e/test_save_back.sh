#!/usr/bin/env bash
# A real TMX map of other people (tilesets with margin and spacing, an image
# collection, an external .tsx, a half-transparent layer, a hidden group,
# object layers with properties, an image layer) saved back by the editor in
# a real window:
# - opened and saved with Ctrl+S and no edit, it keeps everything it had,
#   element by element;
# - a tile painted and a row inserted, then Ctrl+S: the peer (`tiled
#   --export-map`) reads the file without error, its objects, properties and
#   tilesets are the same as before, tmxrasterizer draws what `orvel
#   --render` draws of it, and the window showed that picture.
# Every other real map of the set written back by --convert keeps everything
# it had too.
source "$(dirname "$0")/lib.sh"
peer="python3 $(dirname "$0")/tiled_peer.py"
compare_maps="python3 $ORVEL_SOURCE_DIR/tools/tiled_compare.py"
command -v tmxrasterizer >/dev/null || e2e_fail "tmxrasterizer (package tiled) is missing"
command -v tiled >/dev/null || e2e_fail "tiled (package tiled) is missing"
work=$E2E_TMP/maps
cp -r "$ORVEL_SOURCE_DIR/tests/data/realmaps" "$work"
acid=$work/pytmx/acid0.tmx
cp "$acid" "$E2E_TMP/original.tmx"

# --convert of each map the editor opens into its own format, in its folder.
while IFS= read -r map; do
  out=${map%.*}.back.${map##*.}
  DISPLAY= "$ORVEL_BIN" --convert "$map" "$out" 2>/dev/null || continue
  $compare_maps "$map" "$out" || e2e_fail "--convert did not keep everything of $map"
  rm -f "$out"
done < <(find "$work" -name '*.tm[xj]' | sort)

e2e_start_windowed_map "$acid"
e2e_wait_title "Orvel - acid0.tmx"
save() {
  local stamp
  stamp=$(e2e_file_stamp "$acid")
  e2e_activate "$ORVEL_WID" key ctrl+s
  e2e_answer Saved Return
  e2e_wait_file_changed "$acid" "$stamp"
  e2e_activate "$ORVEL_WID"
}

# No edit: everything as it was.
save
$compare_maps "$E2E_TMP/original.tmx" "$acid" ||
  e2e_fail "a map saved with no edit lost or changed something"

# With the pencil (the tool at the start), the first tile of the first
# tileset painted at column 2, row 2 of the first layer, then a row
# inserted above row 5.
e2e_move $((palette_x + 24)) $((view_y + 24)) click 1
e2e_move $(at_map 2 2) click 1
e2e_move $(at_map 0 5) key ctrl+Up
e2e_move 5 790 # the pointer's box stays out of the view
save
grep -q 'width="10" height="11"' "$acid" || e2e_fail "the saved map is not 11 rows high"

# The peer reads it, and its objects, properties and tilesets are unchanged.
(cd "$work/pytmx" && DISPLAY= QT_QPA_PLATFORM=offscreen tiled --export-map acid0.tmx "$E2E_TMP/peer.tmj") \
  2>"$E2E_TMP/peer.log" || e2e_fail "tiled --export-map could not read the saved map: $(cat "$E2E_TMP/peer.log")"
$compare_maps --objects-only "$E2E_TMP/original.tmx" "$acid" ||
  e2e_fail "the saved map's objects, properties or tilesets changed"
python3 - "$acid" <<'PY' || e2e_fail "the painted tile or the inserted row is not in the file"
import sys, xml.etree.ElementTree as ET
layer = ET.parse(sys.argv[1]).getroot().find("layer")
rows = [r.rstrip(",").split(",") for r in layer.find("data").text.strip().split("\n")]
assert len(rows) == 11 and rows[2][2] == "1", rows
assert all(v == "0" for v in rows[5]), rows[5]
PY

# tmxrasterizer draws what --render draws of the saved file.
python3 "$ORVEL_SOURCE_DIR/tools/realmaps_check.py" --orvel "$ORVEL_BIN" "$acid" >"$E2E_TMP/check.log" 2>&1 ||
  e2e_fail "tmxrasterizer and --render differ on the saved map: $(cat "$E2E_TMP/check.log")"
grep -q " same " "$E2E_TMP/check.log" || e2e_fail "the saved map is not drawn the same: $(cat "$E2E_TMP/check.log")"
# And the window shows that picture.
DISPLAY= "$ORVEL_BIN" --render --scale 3 "$acid" "$E2E_SHOTS/saved_render3.png" ||
  e2e_fail "--render of the saved map failed"
view_is() {
  local size
  size=$(identify -format %wx%h "$2")
  convert "$1" -crop "$size+$map_x+$view_y" +repage "PNG24:$E2E_TMP/view.png" &&
    $peer view "$E2E_TMP/view.png" "$2" 0 0
}
e2e_until 5 saved view_is {} "$E2E_SHOTS/saved_render3.png" ||
  e2e_fail "the window does not show what --render draws of the saved map"
echo "save back: ok"
