#!/usr/bin/env bash
# The window-wide shortcuts in a real 1280 x 800 window: F3 makes layer 2
# current (a stroke lands there), F3 again hides it, F7 on a four-layer map
# changes nothing, Ctrl+T switches the solids display off; checked through
# the saved map and the tool bar's marks.
source "$(dirname "$0")/lib.sh"
here=$(dirname "$0")
map=$E2E_TMP/keys.wm2
python3 "$here/wm2.py" empty "$map" 20 20 4
cell() { python3 "$here/wm2.py" cell "$map" "$@"; }
mkdir -p "$XDG_CONFIG_HOME/Quillmoor/Orvel"
printf 'window_x=0\nwindow_y=0\nwindow_w=1280\nwindow_h=800\nwindow_maximized=0\n' \
  >"$XDG_CONFIG_HOME/Quillmoor/Orvel/config.txt"

e2e_start_x
e2e_start_orvel -tiles "$ORVEL_SOURCE_DIR/assets/demo" -load "$map"
xdotool windowmove --sync "$ORVEL_WID" 0 0
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$ORVEL_WID")"
top=$((Y + HEIGHT - 775))
view_y=$((top + 51 + 28))
S=48
palette_x=$((X + 1280 / 2 + 2))
at_map() { echo "$((X + $1 * S + S / 2)) $((view_y + $2 * S + S / 2))"; }
at_palette() { echo "$((palette_x + $1 * S + S / 2)) $((view_y + $2 * S + S / 2))"; }
pixel() { python3 "$here/shot_pixel.py" "$E2E_SHOTS/$1.png" "$2" "$3"; }
# The green square behind a tool bar toggle: 10 is the layer, 11 the solids.
marked() { [ "$(pixel "$1" $((X + 50 * $2 + 3)) $((top + 3)))" = "127 255 127" ]; }
save() {
  xdotool key ctrl+s
  local box
  box=$(timeout 10 xdotool search --sync --onlyvisible --name '^Saved$' | head -n 1) ||
    e2e_fail "Ctrl+S showed no \"Saved\" box"
  xdotool windowactivate --sync "$box" key Return
  sleep 0.5
  xdotool windowactivate --sync "$ORVEL_WID"
}

xdotool mousemove --sync $(at_palette 3 0) click 1
xdotool mousemove --sync $(at_map 8 8)
xdotool key F3
sleep 0.3
xdotool mousemove --sync $(at_map 1 1) click 1
xdotool mousemove --sync $(at_map 8 8)
sleep 0.3
e2e_shot layer2
marked layer2 10 || e2e_fail "layer 2 is not shown after F3"
marked layer2 11 || e2e_fail "the solids display is off at the start"

xdotool key F3
sleep 0.3
e2e_shot layer2_hidden
! marked layer2_hidden 10 || e2e_fail "F3 on the current layer 2 did not hide it"
xdotool key F3 F7
sleep 0.3
xdotool mousemove --sync $(at_map 2 1) click 1
xdotool mousemove --sync $(at_map 8 8)
xdotool key ctrl+t
sleep 0.3
e2e_shot solids_off
marked solids_off 10 || e2e_fail "F3 did not show layer 2 again"
! marked solids_off 11 || e2e_fail "Ctrl+T left the solids display on"

save
for c in "1 1" "2 1"; do
  [ "$(cell $c 2)" = "3 0 0" ] || e2e_fail "cell ($c) of layer 2 holds '$(cell $c 2)'"
  [ "$(cell $c 0)" = "empty" ] || e2e_fail "cell ($c) of layer 0 holds '$(cell $c 0)'"
done
echo "shortcuts: ok"
