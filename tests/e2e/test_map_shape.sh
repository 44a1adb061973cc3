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

# Waits up to 10 s for a visible window titled exactly NAME; prints its id.
wait_window() {
  local i w
  for i in $(seq 1 50); do
    w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.2
  done
  return 1
}

# Opens the File menu and walks DOWNS items down it; further keys follow.
file_menu() {
  local downs=$1
  shift
  xdotool mousemove 18 31 sleep 0.2 click 1
  sleep 0.7
  for _ in $(seq 1 "$downs"); do xdotool key Down; done
  xdotool key "$@"
}

e2e_start_x
e2e_start_orvel -tiles "$ORVEL_SOURCE_DIR/assets/demo" -load "$map"
e2e_shot loaded
top=$(python3 "$here/layout_check.py" top "$E2E_SHOTS/loaded.png")
view_y=$((top + 51 + 28))
S=48
at_map() { echo "$((5 + $1 * S + S / 2)) $((view_y + $2 * S + S / 2))"; }

# Pointer on cell (1, 2), the group's top-left cell: a row at the cursor
# moves the group down; a column after the cursor lands inside the group and
# stretches it. F2 makes layer 1 current and Alt+L deletes it.
xdotool mousemove --sync $(at_map 1 2)
sleep 0.3
xdotool key ctrl+Up
sleep 0.3
xdotool key ctrl+Right
sleep 0.3
xdotool key F2
sleep 0.3
xdotool key alt+l
sleep 0.5
e2e_shot shaped

# File > Save (New, Open, Open Recent, Save) and its "Saved" box.
file_menu 4 Return
saved=$(wait_window Saved) || e2e_fail "no \"Saved\" box appeared"
xdotool windowactivate --sync "$saved" key Return
sleep 0.5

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
xdotool mousemove --sync $(at_map 1 2)
xdotool key ctrl+Down
sleep 0.3
xdotool key ctrl+n
warning=$(wait_window Warning) || e2e_fail "File > New did not ask about the unsaved changes"
sleep 0.5
e2e_shot new_question
# The box opens with the focus on No, its first button; Tab moves it to Yes.
xdotool windowactivate --sync "$warning" key Tab
sleep 0.2
e2e_shot question_yes_focused
xdotool key Return
sleep 0.7
e2e_shot after_yes
xdotool search --onlyvisible --name '^Warning$' >/dev/null 2>&1 && e2e_fail "the question stayed open"

xdotool windowactivate --sync "$ORVEL_WID"
sleep 0.3
e2e_shot new_panel
# Width 12, Tab, height 9, Enter.
xdotool key BackSpace BackSpace 1 2 Tab BackSpace BackSpace 9
sleep 0.3
e2e_shot new_panel_typed
xdotool key Return
sleep 0.5
e2e_shot new_map

# File > Save As under a new name, then read the file back.
file_menu 5 Return
chooser=$(wait_window "Save Area") || e2e_fail "no save chooser appeared"
sleep 0.5
xdotool windowactivate --sync "$chooser"
xdotool key ctrl+a
xdotool type --delay 20 "$E2E_TMP/new.wm2"
sleep 0.3
e2e_shot save_as_typed
xdotool key Return
sleep 0.5
e2e_shot save_as_done
saved=$(wait_window Saved) || e2e_fail "Save As did not save"
xdotool windowactivate --sync "$saved" key Return
dump=$(python3 "$here/shape_map.py" dump "$E2E_TMP/new.wm2")
got=$(sed -n 1p <<<"$dump")
[ "$got" = "12 9 4" ] || e2e_fail "the new map is '$got', not '12 9 4'"
[ -z "$(sed -n 2p <<<"$dump" | tr -d '. ')" ] || e2e_fail "the new map is not empty"

# File > Set Tile Size (the eighth item): the panel shows 16; 32 and Enter ask
# first, and Yes cuts the sheets into 32-pixel tiles. The palette's second
# column then starts 96 pixels in (scale 3); the size is kept in the settings.
xdotool windowactivate --sync "$ORVEL_WID"
file_menu 8 Return
sleep 0.7
e2e_shot tile_size_panel
xdotool key BackSpace BackSpace 3 2 Return
warning=$(wait_window Warning) || e2e_fail "Set Tile Size did not ask before changing the size"
xdotool windowactivate --sync "$warning" key Tab
sleep 0.2
xdotool key Return
sleep 1
e2e_shot tile_size_32
xdotool windowactivate --sync "$ORVEL_WID" key --clearmodifiers alt+F4
e2e_wait_exit 5
[ "$E2E_STATUS" = "0" ] || e2e_fail "closing gave status '$E2E_STATUS'"
grep -qx "tile_size=32" "$XDG_CONFIG_HOME/Quillmoor/Orvel/config.txt" ||
  e2e_fail "the tile size was not kept: $(grep tile_size "$XDG_CONFIG_HOME/Quillmoor/Orvel/config.txt")"
echo "map shape: ok"
