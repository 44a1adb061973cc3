#!/usr/bin/env bash
# A TMX map in a real window: a map exported by Orvel and re-saved by the
# tiled package's own writer opens with -load, names the window after its
# file and shows the pixels `orvel --render` draws for the original map. A
# refused TMX file from File > Open Recent gives a "Load Error" box and keeps
# the map and its name. File > Save of the map read from TMX writes it back
# into its file with everything kept; File > Save As to a wm2 name writes the
# original wm2 file byte for byte.
source "$(dirname "$0")/lib.sh"
here=$(dirname "$0")
peer="python3 $here/tiled_peer.py"
command -v tiled >/dev/null || e2e_fail "tiled (package tiled) is missing"
work=$E2E_TMP/tmx
mkdir -p "$work"
$peer sheets "$work/tiles"
$peer map "$work/map.wm2" plain
DISPLAY= "$ORVEL_BIN" --render --scale 3 -tiles "$work/tiles" "$work/map.wm2" "$E2E_SHOTS/render.png" ||
  e2e_fail "--render failed"
DISPLAY= "$ORVEL_BIN" --convert -tiles "$work/tiles" "$work/map.wm2" "$work/ours.tmx" ||
  e2e_fail "export to TMX failed"
(cd "$work" && DISPLAY= QT_QPA_PLATFORM=offscreen timeout 120 tiled --export-map ours.tmx level.tmx) \
  >"$E2E_TMP/tiled.log" 2>&1 || { cat "$E2E_TMP/tiled.log" >&2; e2e_fail "tiled could not re-save"; }
cp "$work/level.tmx" "$E2E_TMP/level.tmx.before"
# A refused file: a tile turned by the hexagonal 120-degree bit. It is the
# second recent map.
sed 's/^1,/268435457,/' "$work/level.tmx" >"$work/hexagonal.tmx"
cmp -s "$work/level.tmx" "$work/hexagonal.tmx" && e2e_fail "hexagonal.tmx holds no turned tile"
settings=$XDG_CONFIG_HOME/Quillmoor/Orvel
mkdir -p "$settings"
printf 'window_maximized=1\nrecent0=%s\n' "$work/hexagonal.tmx" >"$settings/config.txt"

e2e_start_x
e2e_start_orvel -tiles "$work/tiles" -load "$work/level.tmx"
e2e_wait_title "Orvel - level.tmx"
e2e_move 400 990 # the pointer's box stays out of the view
e2e_shot start
e2e_map_layout "$E2E_SHOTS/start.png"
# The 7 x 5 cells of 48 pixels, cut out of the screenshot.
view_of() {
  convert "$1" -crop "336x240+$map_x+$view_y" +repage "$E2E_TMP/view.png" &&
    $peer view "$E2E_TMP/view.png" "$E2E_SHOTS/render.png" 0 0
}
e2e_until 5 opened view_of {} || e2e_fail "the TMX map's view and --render of the wm2 map differ"

# File > Open Recent, second entry: the refused file.
e2e_file_menu 3 Right Down Return
box=$(e2e_wait_window "Load Error")
e2e_shot_window load_error "$box"
e2e_activate "$box" key Return
e2e_wait_window_gone "Load Error"
e2e_wait_title "Orvel - level.tmx"
e2e_activate "$ORVEL_WID"
e2e_move 400 990
e2e_until 5 kept view_of {} || e2e_fail "the map changed after the refused file"

# File > Save writes the map back into its own file.
stamp=$(e2e_file_stamp "$work/level.tmx")
xdotool key ctrl+s
e2e_answer Saved Return
e2e_wait_file_changed "$work/level.tmx" "$stamp"
python3 "$ORVEL_SOURCE_DIR/tools/tiled_compare.py" "$E2E_TMP/level.tmx.before" "$work/level.tmx" ||
  e2e_fail "level.tmx saved with no edit lost or changed something"
cp "$work/level.tmx" "$E2E_TMP/level.tmx.saved"

# File > Save As goes through the chooser.
e2e_activate "$ORVEL_WID"
e2e_file_menu 5 Return
chooser=$(e2e_wait_window "Save Area")
e2e_shot_settled save_as "$chooser"
e2e_type_path "$chooser" "$work/level.wm2"
saved=$(e2e_confirm_chooser "$chooser" Saved)
e2e_activate "$saved" key Return
e2e_wait_title "Orvel - level.wm2"
cmp "$work/level.wm2" "$work/map.wm2" || e2e_fail "the saved wm2 map differs from the original"
cmp "$work/level.tmx" "$E2E_TMP/level.tmx.saved" || e2e_fail "level.tmx was changed"
echo "tmx open: ok"
