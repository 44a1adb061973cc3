#!/usr/bin/env bash
# Map shape in a real window: with the pointer on a cell, Ctrl+Up inserts a
# row there and Ctrl+Right a column after it, moving and stretching a group;
# Alt+L deletes the current layer; File > Save writes the new shape. Then
# File > New with unsaved changes asks first, and the "New Map" panel makes a
# map of the typed size, which Save As writes under a new name. Last, File >
# Set Tile Size changes the tile size through its panel.
source "$(dirname "$0")/lib.sh"
here=$(dirname "$0")
map=$E2E_TMP/shape.wm2
python3 "$here/shape_map.py" write "$map"

check() { python3 "$here/layout_check.py" "$@"; }
shot_is() { python3 "$here/shot.py" is "$@"; }

e2e_start_x
e2e_start_orvel -tiles "$ORVEL_SOURCE_DIR/assets/demo" -load "$map"
e2e_shot loaded
e2e_map_layout "$E2E_SHOTS/loaded.png"

# Pointer on cell (1, 2), the group's top-left cell: a row at the cursor
# moves the group down; a column after the cursor lands inside the group and
# stretches it. F2 makes layer 1 current and Alt+L deletes it.
e2e_move $(at_map 1 2)
xdotool key ctrl+Up ctrl+Right F2 alt+l
# Seen in the view: the new row and column are empty (green), and cell
# (0, 0) shows layer 0's tile (0, 0), as the palette does, now that layer 1
# with its tile there is gone (the palette's selection box on the tile's
# border leaves a 4-pixel rim out).
shaped() {
  shot_is "$1" $(at_map 3 2) 0 255 0 $(at_map 2 0) 0 255 0 &&
    check same-pixels "$1" $((5 + 4)) $((view_y + 4)) $((palette_x + 4)) $((view_y + 4)) 40
}
e2e_until 5 shaped shaped {} || e2e_fail "the row, the column and the layer deletion do not show"

# File > Save (New, Open, Open Recent, Save) and its "Saved" box.
e2e_file_menu 4 Return
e2e_answer Saved

expected=$(python3 - <<'PY'
w, h = 7, 6
def source(x, y):  # the old cell a new cell came from, or None when new
    if y == 2 or x == 2:
        return None
    return (x if x < 2 else x - 1, y if y < 2 else y - 1)
layer0 = []
layer1 = []
for y in range(h):
    for x in range(w):
        s = source(x, y)
        layer0.append("." if s is None else "%d,%d" % s)
        layer1.append("3,3" if s == (5, 4) else ".")
print(w, h, 2)
print(" ".join(layer0))
print(" ".join(layer1))
print("5 1 3 3 2")
PY
)
got=$(python3 "$here/shape_map.py" dump "$map")
[ "$got" = "$expected" ] || e2e_fail "the saved map is
$got
and not
$expected"

# An unsaved change (a row after the cursor), then Ctrl+N: the question.
e2e_move $(at_map 1 2)
xdotool key ctrl+Down ctrl+n
warning=$(e2e_wait_window Warning)
e2e_shot_window new_question "$warning"
# The box opens with the focus on No, its first button; Tab moves it to Yes.
e2e_activate "$warning" key Tab
eval "$(xdotool getwindowgeometry --shell "$warning")"
e2e_until 5 question_yes_focused python3 "$here/shot.py" differs {} "$E2E_SHOTS/new_question.png" \
  "$X" "$Y" "$WIDTH" "$HEIGHT" || e2e_fail "Tab did not move the focus in the question"
xdotool key Return
no_warning() { ! xdotool search --onlyvisible --name '^Warning$' >/dev/null 2>&1; }
e2e_poll no_warning || e2e_fail "the question stayed open"
e2e_shot after_yes

# The "New Map" panel: its black title bar in the middle of the window.
e2e_activate "$ORVEL_WID"
e2e_wait_pixels "no \"New Map\" panel appeared" new_panel 850 352 "0 0 0" 880 358 "0 0 0"
# Width 12, Tab, height 9, Enter.
xdotool key BackSpace BackSpace 1 2 Tab BackSpace BackSpace 9
e2e_until 5 new_panel_typed python3 "$here/shot.py" differs {} "$E2E_SHOTS/new_panel.png" \
  800 385 110 50 || e2e_fail "the typed size does not show in the panel"
xdotool key Return
# The panel is gone and the view shows a map of 12 x 9 empty cells: green
# inside, magenta beyond its last column and row.
e2e_wait_pixels "the new 12 x 9 map does not show" new_map \
  $(at_map 11 8) "0 255 0" $(at_map 12 0) "255 0 255" $(at_map 0 9) "255 0 255"

# File > Save As under a new name, then read the file back.
e2e_file_menu 5 Return
chooser=$(e2e_wait_window "Save Area")
e2e_type_path "$chooser" "$E2E_TMP/new.wm2"
e2e_shot_settled save_as_typed "$chooser"
saved=$(e2e_confirm_chooser "$chooser" Saved)
e2e_shot save_as_done
e2e_activate "$saved" key Return
e2e_wait_window_gone Saved
dump=$(python3 "$here/shape_map.py" dump "$E2E_TMP/new.wm2")
got=$(sed -n 1p <<<"$dump")
[ "$got" = "12 9 4" ] || e2e_fail "the new map is '$got', not '12 9 4'"
[ -z "$(sed -n 2p <<<"$dump" | tr -d '. ')" ] || e2e_fail "the new map is not empty"

# File > Set Tile Size (the eighth item): the panel shows 16; 32 and Enter ask
# first, and Yes cuts the sheets into 32-pixel tiles. The palette's second
# column then starts 96 pixels in (scale 3): the selection box around tile 0
# is 96 pixels wide. The size is kept in the settings.
e2e_activate "$ORVEL_WID"
e2e_file_menu 8 Return
e2e_wait_pixels "no tile size panel appeared" tile_size_panel 880 358 "0 0 0"
xdotool key BackSpace BackSpace 3 2 Return
warning=$(e2e_wait_window Warning)
e2e_activate "$warning" key Tab Return
e2e_wait_pixels "the palette is not cut into 32-pixel tiles" tile_size_32 \
  $((palette_x + 1)) $((view_y + 60)) "255 216 0" $((palette_x + 94)) $((view_y + 60)) "255 216 0"
e2e_activate "$ORVEL_WID" key --clearmodifiers alt+F4
e2e_wait_exit 5
[ "$E2E_STATUS" = "0" ] || e2e_fail "closing gave status '$E2E_STATUS'"
grep -qx "tile_size=32" "$XDG_CONFIG_HOME/Quillmoor/Orvel/config.txt" ||
  e2e_fail "the tile size was not kept: $(grep tile_size "$XDG_CONFIG_HOME/Quillmoor/Orvel/config.txt")"
echo "map shape: ok"
