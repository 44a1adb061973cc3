#!/usr/bin/env bash
# The TMX and TMJ export against the reference renderer of the tiled package:
# a map of two sheets of different widths, kept in every layout, exported to
# both formats; tmxrasterizer's picture of each export must have the same
# pixels as `orvel --render` of the map (decoded RGBA, fully transparent
# pixels alike whatever their colour). No window is involved.
source "$(dirname "$0")/lib.sh"
export QT_QPA_PLATFORM=offscreen
unset DISPLAY
command -v tmxrasterizer >/dev/null || e2e_fail "tmxrasterizer (package tiled) is missing"

peer="python3 $ORVEL_SOURCE_DIR/tests/e2e/tiled_peer.py"
work=$E2E_TMP/peer
mkdir -p "$work/out"
cd "$work"
$peer sheets tiles
$peer map map.wm2

# The same map in every layout: wm2, kelp (.map), rook (.area), dune ("area").
for target in map.map map.area area; do
  "$ORVEL_BIN" --convert -tiles tiles map.wm2 "$target" || e2e_fail "convert to $target"
done

rasterize() {  # MAP PNG [tmxrasterizer options]
  local map=$1 png=$2
  shift 2
  timeout 120 tmxrasterizer --no-smoothing --hide-layer Groups "$@" "$map" "$png" \
    >"$work/tmxrasterizer.log" 2>&1 || { cat "$work/tmxrasterizer.log" >&2; e2e_fail "tmxrasterizer $map"; }
}

checked=0
for map in map.wm2 map.map map.area area; do
  # Only wm2 keeps groups; kelp and rook keep only sheet 0's tiles.
  groups=
  [ "$map" = map.wm2 ] && groups=groups
  sheets=2
  case $map in map.map | map.area) sheets=1 ;; esac
  "$ORVEL_BIN" --render -tiles tiles "$map" "out/$map.png" || e2e_fail "render $map"
  "$ORVEL_BIN" --render -tiles tiles --scale 3 "$map" "out/$map.x3.png" || e2e_fail "render $map x3"
  for format in tmx tmj; do
    # Written into a subfolder: the sheets are referred to by relative paths.
    "$ORVEL_BIN" --convert -tiles tiles --to $format "$map" "out/$map.$format" ||
      e2e_fail "export $map to $format"
    $peer check "out/$map.$format" $sheets $groups || e2e_fail "content of out/$map.$format"
    rasterize "out/$map.$format" "out/$map.$format.png"
    $peer same "out/$map.png" "out/$map.$format.png" || e2e_fail "$map as $format: pixels differ"
    rasterize "out/$map.$format" "out/$map.$format.x3.png" --scale 3
    $peer same "out/$map.x3.png" "out/$map.$format.x3.png" ||
      e2e_fail "$map as $format at scale 3: pixels differ"
    checked=$((checked + 1))
  done
done
# Moving the map and its export elsewhere keeps the sheets found.
mkdir -p moved/deeper
cp out/map.wm2.tmx moved/deeper/
sed -i 's#source="../tiles/#source="../../tiles/#' moved/deeper/map.wm2.tmx
rasterize moved/deeper/map.wm2.tmx moved.png
$peer same out/map.wm2.png moved.png || e2e_fail "moved export"
# Sheets in a folder whose name needs escaping in XML and JSON.
odd='odd "sheets" & <fôret>'
odd=$(printf "$odd")
mkdir -p "$odd"
cp tiles/*.png "$odd/"
for format in tmx tmj; do
  "$ORVEL_BIN" --convert -tiles "$odd" --to $format map.wm2 "out/odd.$format" ||
    e2e_fail "export with an odd folder name to $format"
  rasterize "out/odd.$format" "out/odd.$format.png"
  $peer same out/map.wm2.png "out/odd.$format.png" || e2e_fail "odd folder name as $format"
done
cp out/*.png "$E2E_SHOTS/"
echo "export peer check: $checked exports match tmxrasterizer"
