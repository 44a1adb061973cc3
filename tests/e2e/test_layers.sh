#!/usr/bin/env bash
# A TMX map's layers as its file has them, in a real window: named layers, a
# hidden one, half-covering ones (one inside a group that covers partly too).
# tmxrasterizer's picture, `orvel --render` and the editor's screenshot (Enter)
# are one picture, the map view shows it, the layer drop-down lists the
# layers by name, and F3 twice shows the hidden layer (the view then equals
# --render of every layer) without marking the map changed.
source "$(dirname "$0")/lib.sh"
here=$(dirname "$0")
peer="python3 $here/tiled_peer.py"
command -v tmxrasterizer >/dev/null || e2e_fail "tmxrasterizer (package tiled) is missing"
work=$E2E_TMP/layers
mkdir -p "$work"
$peer sheets "$work/tiles"
$peer layered "$work"
map=$work/layered.tmx
# Half-covering pixels may be blended a level or two apart.
levels=2

(cd "$work" && DISPLAY= QT_QPA_PLATFORM=offscreen timeout 120 tmxrasterizer --no-smoothing \
  layered.tmx "$E2E_SHOTS/peer.png") >"$E2E_TMP/tmxrasterizer.log" 2>&1 ||
  { cat "$E2E_TMP/tmxrasterizer.log" >&2; e2e_fail "tmxrasterizer failed"; }
DISPLAY= "$ORVEL_BIN" --render -tiles "$work/tiles" "$map" "$E2E_SHOTS/render.png" ||
  e2e_fail "--render failed"
$peer same "$E2E_SHOTS/render.png" "$E2E_SHOTS/peer.png" $levels ||
  e2e_fail "--render and tmxrasterizer draw the layers differently"
for layers in 0,1,3 0,1,2,3; do
  DISPLAY= "$ORVEL_BIN" --render --scale 3 --layers $layers -tiles "$work/tiles" "$map" \
    "$E2E_SHOTS/render3_$layers.png" || e2e_fail "--render --layers $layers failed"
done
DISPLAY= "$ORVEL_BIN" --render --scale 3 -tiles "$work/tiles" "$map" "$E2E_SHOTS/render3.png" ||
  e2e_fail "--render --scale 3 failed"
$peer same "$E2E_SHOTS/render3.png" "$E2E_SHOTS/render3_0,1,3.png" ||
  e2e_fail "--render draws the hidden layer"

e2e_start_x
e2e_start_orvel -tiles "$work/tiles" -load "$map"
e2e_wait_title "Orvel - layered.tmx"
e2e_move 400 990 # the pointer's box stays out of the view
e2e_shot start
e2e_map_layout "$E2E_SHOTS/start.png"
# The 6 x 4 cells of 48 pixels, cut out of the screenshot, against PICTURE.
view_is() { # PICTURE SHOT
  convert "$2" -crop "288x192+$map_x+$view_y" +repage "$E2E_TMP/view.png" &&
    $peer view "$E2E_TMP/view.png" "$1" 0 0 $levels
}
e2e_until 5 opened view_is "$E2E_SHOTS/render3.png" {} ||
  e2e_fail "the map view and --render of the visible layers differ"

# The screenshot is the picture of the layers shown.
xdotool key Return
box=$(e2e_wait_window "Screenshot Saved")
e2e_activate "$box" key Return
e2e_wait_window_gone "Screenshot Saved"
cp "$HOME/Orvel-Screenshot-0000.png" "$E2E_SHOTS/screenshot.png" || e2e_fail "no screenshot"
$peer same "$E2E_SHOTS/screenshot.png" "$E2E_SHOTS/render.png" $levels ||
  e2e_fail "the screenshot and --render differ"

# The drop-down opened lists the four layers by name.
e2e_activate "$ORVEL_WID"
e2e_move $((map_x + 100)) $((combo_y + E2E_COMBO_H / 2)) click 1
list_open() { # SHOT: the list's second entry row shows the drop-down's fill
  [ "$(python3 "$E2E_LIB_DIR/shot.py" pixel "$1" $((map_x + 600)) \
    $((combo_y + 5 * E2E_COMBO_H / 2)))" = "0 216 255" ]
}
e2e_until 5 layer_list list_open {} || e2e_fail "the layer drop-down did not open"
e2e_move $((map_x + 100)) $((combo_y + 2 * E2E_COMBO_H + E2E_COMBO_H / 2)) click 1 # "veiled mist"

# F3 makes the hidden layer current, F3 again shows it: the view then draws
# every layer, and the map is not changed (leaving asks nothing).
e2e_move 400 990
xdotool key F3 F3
e2e_until 5 shown view_is "$E2E_SHOTS/render3_0,1,2,3.png" {} ||
  e2e_fail "F3 twice did not show the hidden layer"
e2e_activate "$ORVEL_WID" key alt+F4
e2e_wait_exit 5
[ "$E2E_STATUS" = 0 ] || e2e_fail "leaving after showing a layer gave '$E2E_STATUS' (asked about changes?)"
echo "layers: ok"
