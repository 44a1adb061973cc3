#!/usr/bin/env bash
# Refused TMX maps in a real window: each "Load Error" box names the file it
# is about and says why (the screenshots load_error, other_name and
# tileset_error show it), and the editor goes on with a new map. The first
# map is a real one by other people (an isometric example of the tiled
# package, read at run time where the package keeps it): refused for its
# orientation before its tileset image is looked at. The same map under
# another name, from File > Open Recent, gives a box whose text differs (the
# reason is the same: only the file's name tells them apart). The third map
# names an external tileset file that is broken, and its box names both.
source "$(dirname "$0")/lib.sh"
example=/usr/share/doc/tiled/examples/isometric_grass_and_water.tmx
[ -r "$example" ] || e2e_fail "$example (package tiled) is missing"
maps="$E2E_TMP/field maps"
mkdir -p "$maps"
cp "$example" "$maps/grass.tmx"
cp "$example" "$maps/meadow.tmx"
cat >"$maps/broken.tmx" <<'TMX'
<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="2" height="1"
     tilewidth="16" tileheight="16" infinite="0">
 <tileset firstgid="1" source="walls.tsx"/>
 <layer id="1" name="ground" width="2" height="1"><data encoding="csv">1,0</data></layer>
</map>
TMX
printf '<tileset name="walls" tilewidth="16" tileheight="16">\n<image source="tiles0.png">\n' \
  >"$maps/walls.tsx"

settings=$XDG_CONFIG_HOME/Quillmoor/Orvel
mkdir -p "$settings"
printf 'window_x=0\nwindow_y=0\nwindow_w=1280\nwindow_h=800\nwindow_maximized=0\n' \
  >"$settings/config.txt"
printf 'recent0=%s\nrecent1=%s\n' "$maps/meadow.tmx" "$maps/broken.tmx" >>"$settings/config.txt"
e2e_start_x
e2e_start_orvel -tiles "$ORVEL_SOURCE_DIR/assets/demo" -load "$maps/grass.tmx"
# Dismisses the one "Load Error" box and waits for the editor to go on with
# a new map under its plain title.
dismiss() {
  e2e_activate "$1" key Return
  e2e_wait_window_gone "Load Error"
  e2e_wait_title "Orvel"
}

# The message of box WID, below its title bar and above its button, cut out of
# screenshot NAME into $E2E_TMP/NAME-text.png.
box_text() {
  local WINDOW X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$2")"
  convert "$E2E_SHOTS/$1.png" -crop "${WIDTH}x$((HEIGHT - 80))+$X+$((Y + 30))" +repage \
    "$E2E_TMP/$1-text.png"
}

box=$(e2e_wait_window "Load Error")
e2e_shot_window load_error "$box"
box_text load_error "$box"
dismiss "$box"

# File > Open Recent, first entry: the same map named meadow.tmx.
e2e_activate "$ORVEL_WID"
e2e_file_menu 3 Right Return
box=$(e2e_wait_window "Load Error")
e2e_shot_window other_name "$box"
box_text other_name "$box"
dismiss "$box"
if compare -metric AE "$E2E_TMP/load_error-text.png" "$E2E_TMP/other_name-text.png" null: \
  2>/dev/null; then
  e2e_fail "the boxes of grass.tmx and meadow.tmx say the same: neither names its file"
fi

# Second entry: the map with the broken tileset file.
e2e_activate "$ORVEL_WID"
e2e_file_menu 3 Right Down Return
box=$(e2e_wait_window "Load Error")
e2e_shot_window tileset_error "$box"
dismiss "$box"
xdotool windowactivate --sync "$ORVEL_WID" key --clearmodifiers alt+F4
e2e_wait_exit 5
echo "tmx refusals: ok"
