#!/usr/bin/env bash
# The main window's layout: strips, columns, drop-downs and scroll bars at
# their pixels; the divider follows a drag; the layer drop-down opens and
# picks an entry.
source "$(dirname "$0")/lib.sh"
check() { python3 "$(dirname "$0")/layout_check.py" "$@"; }
e2e_start_x
e2e_start_orvel -tiles "$ORVEL_SOURCE_DIR/assets/demo"
e2e_move 5 990
e2e_until 5 layout check layout {} || e2e_fail "layout"
e2e_map_layout "$E2E_SHOTS/layout.png"

# One wheel notch down over the map view scrolls it: the thumb leaves the top.
e2e_move 300 $((top + 400)) click 5
e2e_until 5 wheel_scrolled check thumb-moved {} || e2e_fail "the wheel did not scroll the map view"

# Drag the divider (grabbed in its middle) 200 pixels to the left.
grip_x=$((divider_x + E2E_DIVIDER_W / 2))
e2e_move "$grip_x" $((top + 400)) mousedown 1
e2e_move $((grip_x - 100)) $((top + 400))
e2e_move $((grip_x - 200)) $((top + 400)) mouseup 1
e2e_until 5 divider_dragged check divider {} $((divider_x - 200)) || e2e_fail "divider did not follow the drag"

# Open the layer drop-down (list rows as tall as the drop-down below a
# scroll-up row) and pick "Layer 2", the third entry.
row_h=$E2E_COMBO_H
e2e_move 300 $((combo_y + row_h / 2)) click 1
e2e_until 5 layer_list_open check not-white {} 300 $((combo_y + row_h + row_h / 2)) ||
  e2e_fail "the layer list did not open"
row_y=$((combo_y + row_h + 2 * row_h))
e2e_move 300 $((row_y + row_h / 2)) click 1
e2e_move 5 990
e2e_until 5 layer_picked check same-text {} "$E2E_SHOTS/layer_list_open.png" \
  "$map_x,$combo_y,150,$row_h" "$map_x,$row_y,150,$row_h" ||
  e2e_fail "the drop-down does not show the picked entry"
echo "main layout: ok"
