#!/usr/bin/env bash
# Maps in a real window: "-load" opens a map and names the window after it; a
# painted cell reaches the file through File > Save and its "Saved" box; the
# saved map heads File > Open Recent, whose entries open their maps; a wm2
# map named .map keeps its layout with file-name rules. Then the converter
# runs without any display.
source "$(dirname "$0")/lib.sh"

# Two empty 20 x 20 wm2 maps of 4 layers; "other" is the only recent map.
python3 - "$E2E_TMP" <<'PY'
import struct, sys
w, h, layers = 20, 20, 4
empty = (b"WM3!" + struct.pack("<hhB", w, h, layers) + bytes(w * h) + bytes(w * h * layers)
         + struct.pack("<h", 0))
for name in ("some.wm2", "other.wm2"):
    open(sys.argv[1] + "/" + name, "wb").write(empty)
PY
settings=$XDG_CONFIG_HOME/Quillmoor/Orvel
mkdir -p "$settings"
printf 'window_maximized=1\nrecent0=%s\n' "$E2E_TMP/other.wm2" >"$settings/config.txt"

# The byte at OFFSET of FILE, in decimal.
byte_at() { od -An -tu1 -j "$2" -N 1 "$1" | tr -d ' '; }

# Succeeds when the pixel X,Y of the screenshot SHOT is (when WANT is "is")
# or is not (WANT "is-not") the green of an empty cell.
empty_green() {
  local p
  p=$(python3 "$E2E_LIB_DIR/shot.py" pixel "$2" "$3" "$4")
  echo "pixel $3,$4 is ($p)"
  if [ "$1" = is ]; then [ "$p" = "0 255 0" ]; else [ "$p" != "0 255 0" ]; fi
}

e2e_start_x
e2e_start_orvel -tiles "$ORVEL_SOURCE_DIR/assets/demo" -load "$E2E_TMP/some.wm2"
e2e_wait_title "Orvel - some.wm2"
e2e_shot loaded
e2e_map_layout "$E2E_SHOTS/loaded.png"

# Pick palette tile (1, 0), then paint map cell (2, 1) of layer 0 with the
# pencil.
e2e_move $(at_palette 1 0) click 1
read -r cell_x cell_y <<<"$(at_map 2 1)"
e2e_move "$cell_x" "$cell_y" click 1
e2e_move 5 990
e2e_until 5 painted empty_green is-not {} "$cell_x" "$cell_y" ||
  e2e_fail "the pencil painted nothing"

# File > Save (New, Open, Open Recent, Save): the "Saved" box, then the tile
# entry of cell (2, 1) in layer 0 of the file: present, sheet column 1, row 0,
# sheet 0. Entries before it: 9 header bytes, 400 solid bytes, 22 empty cells.
e2e_file_menu 4 Return
saved=$(e2e_wait_window Saved)
e2e_shot_window saved_box "$saved"
entry=$((9 + 400 + 22))
got="$(byte_at "$E2E_TMP/some.wm2" $entry) $(byte_at "$E2E_TMP/some.wm2" $((entry + 1)))"
got="$got $(byte_at "$E2E_TMP/some.wm2" $((entry + 2))) $(byte_at "$E2E_TMP/some.wm2" $((entry + 3)))"
[ "$got" = "1 1 0 0" ] || e2e_fail "the saved cell reads '$got', not '1 1 0 0'"
[ -z "$(find "$E2E_TMP" -maxdepth 1 -name '.some.wm2.tmp-*')" ] || e2e_fail "a temporary file stayed"
e2e_activate "$saved" key Return
no_saved_box() { ! xdotool search --name '^Saved$' >/dev/null 2>&1; }
e2e_poll no_saved_box || e2e_fail "the \"Saved\" box did not close"

# File > Open Recent: the saved map is the first entry (choosing it keeps the
# title), the other map the second (choosing it opens that map, whose cell is
# empty).
e2e_file_menu 3 Right Return
e2e_wait_menu_closed
e2e_wait_title "Orvel - some.wm2"
e2e_file_menu 3 Right Down Return
e2e_wait_title "Orvel - other.wm2"
e2e_move 5 990
e2e_until 5 other_opened empty_green is {} "$cell_x" "$cell_y" ||
  e2e_fail "the other map does not show an empty cell"

# Nothing changed since, so closing ends at once; the recent list is stored.
e2e_activate "$ORVEL_WID" key --clearmodifiers alt+F4
e2e_wait_exit 5
[ "$E2E_STATUS" = "0" ] || e2e_fail "closing gave status '$E2E_STATUS'"
grep -qx "recent0=$E2E_TMP/other.wm2" "$settings/config.txt" &&
  grep -qx "recent1=$E2E_TMP/some.wm2" "$settings/config.txt" ||
  e2e_fail "the stored recent list is wrong: $(grep recent "$settings/config.txt")"

# A wm2 map named level.map in an editor that chooses layouts by file name
# (the desktop entry's command) is read as wm2 by its first bytes; Save
# writes wm2 back, group and all, without the layout warning; --convert and
# --render read it so too.
level=$E2E_TMP/level.map
python3 "$E2E_LIB_DIR/shape_map.py" write "$level"
e2e_start_orvel -use-filename-based-level-types -tiles "$ORVEL_SOURCE_DIR/assets/demo" -load "$level"
[ -z "$E2E_DIALOG" ] || e2e_fail "level.map holding wm2 opened with a box: $(xdotool getwindowname "$E2E_DIALOG")"
e2e_wait_title "Orvel - level.map"
e2e_shot level_map_opened
e2e_move $(at_palette 1 0) click 1
e2e_move "$cell_x" "$cell_y" click 1
e2e_file_menu 4 Return
save_box_up() { [ -n "$(e2e_find_window Saved)$(e2e_find_window Warning)" ]; }
e2e_wait "a box after Save of level.map" save_box_up
[ -z "$(e2e_find_window Warning)" ] || e2e_fail "Save of the wm2 level.map warns of a level type change"
e2e_answer Saved
[ "$(head -c 4 "$level")" = "WM3!" ] || e2e_fail "level.map was not saved as wm2"
[ "$(python3 "$E2E_LIB_DIR/wm2.py" cell "$level" 2 1 0)" = "1 0 0" ] || e2e_fail "the painted cell was not saved"
python3 "$E2E_LIB_DIR/shape_map.py" dump "$level" | grep -qx "5 1 2 2 2" || e2e_fail "the group was lost"
e2e_activate "$ORVEL_WID" key --clearmodifiers alt+F4
e2e_wait_exit 5
env -u DISPLAY "$ORVEL_BIN" --convert "$level" "$E2E_TMP/level.wm2" && cmp -s "$level" "$E2E_TMP/level.wm2" ||
  e2e_fail "--convert does not read level.map as wm2"
env -u DISPLAY "$ORVEL_BIN" --render -tiles "$ORVEL_SOURCE_DIR/assets/demo" "$level" "$E2E_TMP/level.png" ||
  e2e_fail "--render does not read level.map as wm2"

# The converter needs no display: the painted cell in the kelp layout is the
# entry x 1, y 0 at 5 + 2 * 22.
env -u DISPLAY "$ORVEL_BIN" --convert "$E2E_TMP/some.wm2" "$E2E_TMP/some.map" ||
  e2e_fail "the converter failed"
[ "$(byte_at "$E2E_TMP/some.map" 49) $(byte_at "$E2E_TMP/some.map" 50)" = "1 0" ] ||
  e2e_fail "the converted cell is wrong"
env -u DISPLAY "$ORVEL_BIN" --help | grep -q -- "--convert" || e2e_fail "--help omits --convert"
echo "map files: ok"
