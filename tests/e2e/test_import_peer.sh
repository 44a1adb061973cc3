#!/usr/bin/env bash
# Reading TMX and TMJ against the tiled package's own writer and renderer.
# Our export of a map kept in every layout, and hand-written TMX files in
# each layer encoding, are re-saved by `tiled --export-map` as TMX and as
# JSON (it keeps the layer encoding of its source). Every re-saved file read
# back gives the same map: the layout's file byte for byte, and for the
# hand-written files the same map as the hand-written file itself. And
# `orvel --render` of each re-saved file equals tmxrasterizer's picture of
# it, pixel for pixel. No window is involved.
source "$(dirname "$0")/lib.sh"
export QT_QPA_PLATFORM=offscreen
unset DISPLAY
command -v tiled >/dev/null || e2e_fail "tiled (package tiled) is missing"
command -v tmxrasterizer >/dev/null || e2e_fail "tmxrasterizer (package tiled) is missing"

peer="python3 $ORVEL_SOURCE_DIR/tests/e2e/tiled_peer.py"
work=$E2E_TMP/import
mkdir -p "$work"
cd "$work"
$peer sheets tiles
$peer map map.wm2
$peer handmade .
for target in map.map map.area area; do
  "$ORVEL_BIN" --convert -tiles tiles map.wm2 "$target" || e2e_fail "convert to $target"
done

resave() { # SRC DST: the peer's writer; DST's extension picks TMX or JSON
  timeout 120 tiled --export-map "$1" "$2" >"$work/tiled.log" 2>&1 && [ -s "$2" ] ||
    { cat "$work/tiled.log" >&2; e2e_fail "tiled --export-map $1 $2"; }
}
# The peer's picture of MAP against ours, both at scale 1.
same_picture() { # MAP
  timeout 120 tmxrasterizer --no-smoothing --hide-layer Groups "$1" "$1.peer.png" \
    >"$work/tmxrasterizer.log" 2>&1 || { cat "$work/tmxrasterizer.log" >&2; e2e_fail "tmxrasterizer $1"; }
  "$ORVEL_BIN" --render -tiles tiles "$1" "$1.png" || e2e_fail "render $1"
  $peer same "$1.png" "$1.peer.png" || e2e_fail "$1: our picture and tmxrasterizer's differ"
}

checked=0
for map in map.wm2 map.map map.area area; do
  case $map in
    map.wm2) layout=wm2 ;;
    map.map) layout=kelp ;;
    map.area) layout=rook ;;
    area) layout=dune ;;
  esac
  for format in tmx tmj; do
    # The peer picks its writer by the name's last dot: names with one dot.
    stem=${map//./_}_$format
    "$ORVEL_BIN" --convert -tiles tiles --to $format "$map" "ours_$stem.$format" 2>/dev/null ||
      e2e_fail "export $map to $format"
    # Re-saved beside the source: the peer keeps a JSON source's image paths
    # as they are written, so a file it writes elsewhere would lose its sheets.
    for resaved in "peer_$stem.tmx" "peer_$stem.json"; do
      resave "ours_$stem.$format" "$resaved"
      "$ORVEL_BIN" --convert -tiles tiles --to $layout "$resaved" "$resaved.back" ||
        e2e_fail "read $resaved"
      cmp "$resaved.back" "$map" || e2e_fail "$resaved does not give back $map"
      same_picture "$resaved"
      checked=$((checked + 1))
    done
  done
done

for encoding in csv base64 zlib gzip zstd; do
  hand=hand_$encoding.tmx
  "$ORVEL_BIN" --convert -tiles tiles "$hand" "$hand.wm2" || e2e_fail "read $hand"
  same_picture "$hand"
  for resaved in "peer_hand_$encoding.tmx" "peer_hand_$encoding.json"; do
    resave "$hand" "$resaved"
    case $resaved in
      *.tmx) [ "$encoding" = csv ] || grep -q 'encoding="base64"' "$resaved" ||
        e2e_fail "$resaved lost the encoding $encoding" ;;
    esac
    "$ORVEL_BIN" --convert -tiles tiles "$resaved" "$resaved.wm2" || e2e_fail "read $resaved"
    cmp "$resaved.wm2" "$hand.wm2" || e2e_fail "$resaved is not the map of $hand"
    same_picture "$resaved"
    checked=$((checked + 1))
  done
done
cp peer_*.png "$E2E_SHOTS/"
echo "import peer check: $checked re-saved files read back and match tmxrasterizer"
