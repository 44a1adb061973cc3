#!/usr/bin/env bash
# Start-up without tile sheets and with a missing map: each message box
# appears once over the drawn window, the folder is reported once on stderr,
# and a map opened without sheets is saved back byte for byte; a TMX map on
# its own tilesets opens without any box.
source "$(dirname "$0")/lib.sh"
map=$E2E_TMP/level.wm2
python3 - "$map" <<'PY'
import struct, sys
w, h, layers = 4, 3, 2
solids = bytes([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1])
tiles = {(0, 0, 0): (3, 1, 0), (2, 1, 0): (15, 15, 1), (3, 2, 1): (7, 0, 2)}
body = b""
for l in range(layers):
    for y in range(h):
        for x in range(w):
            t = tiles.get((x, y, l))
            body += bytes([1, *t]) if t else b"\0"
groups = struct.pack("<h", 1) + struct.pack("<ihhhh", 5, 1, 0, 2, 2)
with open(sys.argv[1], "wb") as f:
    f.write(b"WM3!" + struct.pack("<hhB", w, h, layers) + solids + body + groups)
PY
cp "$map" "$E2E_TMP/original.wm2"

# The window behind a box is drawn across the whole maximised window: the
# drop-downs' cyan below the tool-bar strip at the left and at the far right,
# and the status strip's white at the bottom right (a window not drawn yet is
# black; one drawn before the maximise took effect fills only its old
# 1280 x 800 corner). The editor waits in the box, so what is not drawn when
# the box is up stays so.
drawn() {
  local x y want p
  while read -r x y want; do
    p=$(python3 "$E2E_LIB_DIR/shot.py" pixel "$1" "$x" "$y")
    [ "$p" = "$want" ] || {
      echo "the window behind the box is not drawn at $x,$y (pixel '$p')"
      return 1
    }
  done <<'AT'
300 120 0 216 255
1500 120 0 216 255
1590 990 255 255 255
AT
}

# Screenshot NAME of the "Load Error" box over the window, once the box is
# painted; fails with WHAT when the window behind it is not drawn.
box_over_drawn_window() {
  local id=$1 name=$2 what=$3
  e2e_shot_window "$name" "$id"
  e2e_until 5 "$name" drawn {} || e2e_fail "$what: the window behind the box is not drawn"
}

e2e_start_x
e2e_start_orvel -tiles "$E2E_TMP/no-such-folder" -load "$map"
id=$(e2e_wait_window "Load Error")
box_over_drawn_window "$id" no_sheets_box "no tile sheets"
e2e_activate "$id" key Return
e2e_wait_window_gone "Load Error"

# File > Save without an edit keeps every tile, solid and group. The "Saved"
# box comes only after everything the editor does after the first box, so a
# second "Load Error" box would come before it.
e2e_menu_open 18 31
e2e_move 46 130
xdotool click 1
saved_or_error() { [ -n "$(e2e_find_window Saved)$(e2e_find_window "Load Error")" ]; }
e2e_wait "the \"Saved\" box" saved_or_error
[ -z "$(e2e_find_window "Load Error")" ] || e2e_fail "a second \"Load Error\" box appeared"
[ "$(grep -c . "$E2E_TMP/orvel.err")" = 1 ] && grep -q "no-such-folder" "$E2E_TMP/orvel.err" ||
  e2e_fail "stderr is not one line about the folder: $(cat "$E2E_TMP/orvel.err")"
e2e_answer Saved
cmp "$E2E_TMP/original.wm2" "$map" || e2e_fail "the saved map differs from the one opened"
e2e_activate "$ORVEL_WID" key --clearmodifiers alt+F4
e2e_wait_exit 5

# A missing map and no settings file, so the window starts maximised: its
# "Load Error" box over the window drawn at its maximised size.
rm -f "$XDG_CONFIG_HOME/Quillmoor/Orvel/config.txt"
e2e_start_orvel -tiles "$ORVEL_SOURCE_DIR/assets/demo" -load "$E2E_TMP/missing.wm2"
id=$(e2e_wait_window "Load Error")
box_over_drawn_window "$id" missing_map_box "missing map"
e2e_activate "$id" key Return
e2e_wait_window_gone "Load Error"
e2e_activate "$ORVEL_WID" key --clearmodifiers alt+F4
e2e_wait_exit 5

# A TMX map on its own tilesets needs no tile sheets: with none in the tile
# folder it opens without the "No tile sheets found!" box.
cp -r "$ORVEL_SOURCE_DIR/tests/data/own_tilesets" "$E2E_TMP/own"
e2e_start_orvel -tiles "$E2E_TMP/no-such-folder" -load "$E2E_TMP/own/maps/own.tmx"
e2e_wait_title "Orvel - own.tmx"
[ -z "$(e2e_find_window "Load Error")" ] || e2e_fail "a map on its own tilesets got a \"Load Error\" box"
e2e_activate "$ORVEL_WID" key --clearmodifiers alt+F4
e2e_wait_exit 5
echo "no sheets: ok"
