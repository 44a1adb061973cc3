#!/usr/bin/env bash
# The map view draws painted tiles exactly as the palette shows them, at the
# cell's place, and follows the scale keys 1 and 5.
source "$(dirname "$0")/lib.sh"
here=$(dirname "$0")
check() { python3 "$here/layout_check.py" "$@"; }

e2e_start_x
e2e_start_orvel -tiles "$ORVEL_SOURCE_DIR/assets/demo"
e2e_shot start
e2e_map_layout "$E2E_SHOTS/start.png"

# Paint tile (3, 0) at cells (1, 1) and (2, 1), and tile (0, 2) at (4, 3).
e2e_move $(at_palette 3 0) click 1
e2e_move $(at_map 1 1) mousedown 1
e2e_move $(at_map 2 1) mouseup 1
e2e_move $(at_palette 0 2) click 1
e2e_move $(at_map 4 3) click 1
# Park the pointer on the status line, away from both views.
e2e_move 400 990

# A painted cell holds the palette tile's pixels; the palette's selection box
# sits on the tile's border, so a 4-pixel rim is left out.
same_tile() {  # SHOT SCALE CELLX CELLY TILEX TILEY
  local s=$((16 * $2)) i=4
  check same-pixels "$1" $((map_x + $3 * s + i)) $((view_y + $4 * s + i)) \
    $((palette_x + $5 * s + i)) $((view_y + $6 * s + i)) $((s - 2 * i))
}
e2e_until 5 scale3 same_tile {} 3 1 1 3 0 || e2e_fail "cell (1, 1) does not show tile (3, 0) at scale 3"
same_tile "$E2E_SHOTS/scale3.png" 3 2 1 3 0 || e2e_fail "cell (2, 1) does not show tile (3, 0)"
same_tile "$E2E_SHOTS/scale3.png" 3 4 3 0 2 || e2e_fail "cell (4, 3) does not show tile (0, 2)"

for scale in 1 5; do
  xdotool key "$scale"
  e2e_move 401 990
  e2e_until 5 "scale$scale" same_tile {} "$scale" 4 3 0 2 ||
    e2e_fail "at scale $scale cell (4, 3) is not where a $((16 * scale))-pixel cell grid puts it"
done
echo "rendering: ok"
