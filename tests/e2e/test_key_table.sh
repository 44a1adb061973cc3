#!/usr/bin/env bash
# What the key table makes, in a real 1280 x 800 window: the tool bar's
# buttons act as their slot's command whatever keys are held (Ctrl held over
# the Solids button chooses the tool and saves nothing), the keyboard reaches
# the same commands, a resting pointer shows the slot's tooltip, and Ctrl+H
# opens the quick reference made from the table.
source "$(dirname "$0")/lib.sh"
here=$(dirname "$0")
map=$E2E_TMP/table.wm2
python3 "$here/wm2.py" empty "$map" 20 20 4
e2e_start_windowed_map "$map"
shot() { python3 "$here/shot.py" "$@"; }
# The blue square behind the current tool's button.
tool_at() { shot is "$1" $(tool_mark "$2") 127 127 255; }

e2e_until 5 start tool_at {} 0 || e2e_fail "the Pencil is not the tool at the start"

stamp=$(e2e_file_stamp "$map")
e2e_move $(at_tool 4)
xdotool keydown ctrl click 1 keyup ctrl
e2e_until 5 solids_tool tool_at {} 4 || e2e_fail "Ctrl+click on the Solids button did not choose Solids"
[ -z "$(e2e_find_window Saved)" ] || e2e_fail "Ctrl+click on the Solids button saved the map"
[ "$(e2e_file_stamp "$map")" = "$stamp" ] || e2e_fail "Ctrl+click on the Solids button wrote the map"

# Keys reach the commands of the same table.
e2e_move $(at_map 8 8)
xdotool key w
e2e_until 5 wand_key tool_at {} 6 || e2e_fail "W did not choose the Magic Wand"

# The tooltip of the Fill button after the pointer rests on it: a white box
# with a black edge, 24 pixels below the pointer, over the drop-down below
# the tool bar.
read -r fill_x fill_y < <(at_tool 1)
e2e_move "$fill_x" $((fill_y - 5))
tip_y=$((fill_y + 35))
e2e_until 5 tooltip shot is {} $((X + 55)) "$tip_y" 0 0 0 $((X + 58)) "$tip_y" 255 255 255 ||
  e2e_fail "no tooltip under the Fill button"

# The quick reference: its key column is drawn in red.
e2e_move $(at_map 8 8)
xdotool key ctrl+h
e2e_until 5 quick_reference shot has {} "$X" "$top" 1280 700 255 0 39 ||
  e2e_fail "Ctrl+H did not open the quick reference"
echo "key table: ok"
