#!/usr/bin/env bash
# Flipped and rotated tiles of a TMX map. `orvel --render` draws each of the
# eight orientations, over a sheet's tiles and under others, as the peer's
# tmxrasterizer does, pixel for pixel; the map opened in a real window shows
# the pixels of `orvel --render --scale 3`. Saving it into a layout asks
# first (the layouts keep no flips): No writes nothing, Yes writes the tiles
# unturned, the picture of the unflipped map.
source "$(dirname "$0")/lib.sh"
here=$(dirname "$0")
peer="python3 $here/tiled_peer.py"
command -v tmxrasterizer >/dev/null || e2e_fail "tmxrasterizer (package tiled) is missing"
work=$E2E_TMP/flips
mkdir -p "$work"
$peer sheets "$work/tiles"
$peer flipped "$work"
cd "$work"
DISPLAY= QT_QPA_PLATFORM=offscreen timeout 120 tmxrasterizer --no-smoothing flipped.tmx peer.png \
  >"$E2E_TMP/tmxrasterizer.log" 2>&1 || { cat "$E2E_TMP/tmxrasterizer.log" >&2; e2e_fail "tmxrasterizer"; }
DISPLAY= "$ORVEL_BIN" --render -tiles tiles flipped.tmx ours.png || e2e_fail "--render failed"
$peer same ours.png peer.png || e2e_fail "--render and tmxrasterizer draw the flipped tiles differently"
DISPLAY= "$ORVEL_BIN" --render -tiles tiles unturned.tmx unturned.png || e2e_fail "--render failed"
$peer same ours.png unturned.png >/dev/null && e2e_fail "the flips changed nothing in the picture"
DISPLAY= "$ORVEL_BIN" --render --scale 3 -tiles tiles flipped.tmx "$E2E_SHOTS/flipped_render.png" ||
  e2e_fail "--render --scale 3 failed"
cp peer.png "$E2E_SHOTS/flipped_peer.png"

e2e_start_x
e2e_start_orvel -tiles "$work/tiles" -load "$work/flipped.tmx"
e2e_wait_title "Orvel - flipped.tmx"
e2e_move 400 990 # the pointer's box stays out of the view
e2e_shot start
e2e_map_layout "$E2E_SHOTS/start.png"
# The 8 x 2 cells of 48 pixels, cut out of the screenshot.
view_of() {
  convert "$1" -crop "384x96+$map_x+$view_y" +repage "$E2E_TMP/view.png" &&
    $peer view "$E2E_TMP/view.png" "$E2E_SHOTS/flipped_render.png" 0 0
}
e2e_until 5 opened view_of {} || e2e_fail "the window's view of the flipped map and --render differ"

# Save into the wm2 layout: the question, answered No (its first button).
save_to() { # PATH: File > Save As, the chooser, PATH typed, Return until the box TITLE
  e2e_file_menu 5 Return
  chooser=$(e2e_wait_window "Save Area")
  e2e_type_path "$chooser" "$1"
  e2e_confirm_chooser "$chooser" Warning
}
warning=$(save_to "$work/flipped.wm2")
e2e_shot_window flip_question "$warning"
e2e_activate "$warning" key Return
e2e_wait_window_gone Warning
e2e_activate "$ORVEL_WID"
[ -e "$work/flipped.wm2" ] && e2e_fail "No wrote the map"
e2e_wait_title "Orvel - flipped.tmx"
e2e_until 5 kept view_of {} || e2e_fail "the map changed after No"

# Again, answered Yes: the file holds the tiles unturned.
warning=$(save_to "$work/flipped.wm2")
e2e_activate "$warning" key Tab Return
e2e_answer Saved
e2e_wait_title "Orvel - flipped.wm2"
DISPLAY= "$ORVEL_BIN" --render -tiles tiles flipped.wm2 saved.png || e2e_fail "--render of the saved map"
$peer same saved.png unturned.png || e2e_fail "the saved wm2 map is not the map unturned"
e2e_until 5 still_turned view_of {} || e2e_fail "the map in the window lost its flips"
echo "flipped tiles: ok"
