#!/usr/bin/env bash
# The shell around the map in a real 1280 x 800 window: the tool bar's Clear
# button, Ctrl+S on a loaded map, the quick reference (Ctrl+H, closed by a
# click outside) and the Enter screenshot in $HOME, checked through the
# saved files and screenshots.
source "$(dirname "$0")/lib.sh"
here=$(dirname "$0")
map=$E2E_TMP/shell.wm2
python3 "$here/wm2.py" empty "$map" 20 20 4
cell() { python3 "$here/wm2.py" cell "$map" "$@"; }
e2e_start_windowed_map "$map"
e2e_shot start

# Paint cells (1, 1) and (2, 1) with tile (3, 0).
e2e_move $(at_palette 3 0) click 1
e2e_move $(at_map 1 1) click 1
e2e_move $(at_map 2 1) click 1

# The Clear button, then a click on (1, 1).
e2e_move $(at_tool 3) click 1
clear_marked() {
  [ "$(e2e_pixel "$1" $(tool_mark 3))" = "127 127 255" ] &&
    [ "$(e2e_pixel "$1" $(tool_mark 0))" != "127 127 255" ]
}
e2e_until 5 clear_tool eval 'clear_marked clear_tool' || true
[ "$(pixel clear_tool $(tool_mark 3))" = "127 127 255" ] ||
  e2e_fail "the Clear button has no blue square: $(pixel clear_tool $(tool_mark 3))"
[ "$(pixel clear_tool $(tool_mark 0))" != "127 127 255" ] ||
  e2e_fail "the Pencil button is still marked"
e2e_move $(at_map 1 1) click 1

# Resting on a button shows its tooltip: a white box with a black frame and
# its dark text just below the pointer, over the drop-downs' cyan strip,
# where nothing but cyan is before.
e2e_move $(at_tool 5)
read -r bx by < <(at_tool 5)
tooltip() {  # SHOT: succeeds when the tooltip is there
  python3 - "$1" "$bx" "$by" "$combo_y" <<'PY'
import os, sys
sys.path.insert(0, os.path.join(os.environ["ORVEL_SOURCE_DIR"], "tests", "e2e"))
import shot
im = shot.read_rgb(sys.argv[1])
bx, by, combo_y = (int(v) for v in sys.argv[2:5])
box = [(x, y) for y in range(combo_y + 1, combo_y + shot.COMBO_H - 1) for x in range(bx - 40, bx + 160)]
white = sum(1 for x, y in box if im[y][x] == (255, 255, 255))
dark = sum(1 for x, y in box if sum(im[y][x]) < 200)
print("below the pointer: %d white and %d dark pixels" % (white, dark))
sys.exit(0 if white >= 200 and dark >= 30 else 1)
PY
}
! tooltip "$E2E_SHOTS/clear_tool.png" >/dev/null || e2e_fail "the tooltip check sees a tooltip before any"
e2e_until 5 tooltip tooltip {} || e2e_fail "resting on a tool bar button showed no tooltip"

# Ctrl+S saves the loaded map under its name; dismiss the "Saved" box.
e2e_move $(at_map 8 8)
xdotool key ctrl+s
e2e_answer Saved
[ "$(cell 1 1 0)" = "empty" ] || e2e_fail "the Clear button's tool left '$(cell 1 1 0)' in (1, 1)"
[ "$(cell 2 1 0)" = "3 0 0" ] || e2e_fail "cell (2, 1) holds '$(cell 2 1 0)', not tile (3, 0)"

# Enter saves the map as a PNG in $HOME: 320 x 320 pixels, cell (2, 1) holds
# tile (3, 0) of the first sheet pixel for pixel, every other cell is clear.
e2e_move $(at_map 8 8)
xdotool key Return
box=$(e2e_wait_window "Screenshot Saved")
e2e_shot_window screenshot_box "$box"
e2e_activate "$box" key Return
e2e_wait_window_gone "Screenshot Saved"
[ -f "$HOME/Orvel-Screenshot-0000.png" ] || e2e_fail "no Orvel-Screenshot-0000.png in \$HOME"
cp "$HOME/Orvel-Screenshot-0000.png" "$E2E_SHOTS/map_picture.png"
python3 - "$HOME/Orvel-Screenshot-0000.png" "$ORVEL_SOURCE_DIR/assets/demo/tiles0.png" <<'PY' ||
import os, sys
sys.path.insert(0, os.path.join(os.environ["ORVEL_SOURCE_DIR"], "tools"))
import pngfile
shot, _ = pngfile.read_png(sys.argv[1])
sheet, _ = pngfile.read_png(sys.argv[2])
assert len(shot) == 320 and len(shot[0]) == 320, "picture is %dx%d" % (len(shot[0]), len(shot))
for y in range(320):
    for x in range(320):
        p = tuple(shot[y][x]) + (255,) * (4 - len(shot[y][x]))
        if 32 <= x < 48 and 16 <= y < 32:
            s = tuple(sheet[y - 16][48 + x - 32])
            s = s + (255,) * (4 - len(s))
            if s[:3] == (255, 0, 255):
                s = (0, 0, 0, 0)
            assert p == s, "pixel %d,%d is %s, the tile has %s" % (x, y, p, s)
        else:
            assert p[3] == 0, "pixel %d,%d of an empty cell is %s" % (x, y, p)
print("map picture: ok")
PY
  e2e_fail "the screenshot's pixels do not match the map's tiles"

# Ctrl+H opens the quick reference; a click outside closes it and does
# nothing else (the map keeps its tiles).
e2e_activate "$ORVEL_WID"
e2e_move $(at_map 8 8)
xdotool key ctrl+h
middle_is() {  # SHOT is|is-not: the middle of the window against the start
  local a b
  a=$(e2e_pixel "$1" $((X + 640)) $((top + 200)))
  b=$(pixel start $((X + 640)) $((top + 200)))
  if [ "$2" = is ]; then [ "$a" = "$b" ]; else [ "$a" != "$b" ]; fi
}
e2e_until 5 quick_reference middle_is quick_reference is-not ||
  e2e_fail "no quick reference in the middle of the window"
e2e_move $((X + 20)) $((top + 700)) click 1
e2e_until 5 quick_reference_closed middle_is quick_reference_closed is ||
  e2e_fail "the click outside did not close the quick reference"

# A resize while it is open builds it again, centred in the smaller window
# and in the smaller help font: its black title bar spans the middle.
xdotool key ctrl+h
e2e_until 5 quick_reference_again middle_is quick_reference_again is-not ||
  e2e_fail "Ctrl+H did not open the quick reference again"
timeout "$E2E_DEADLINE" xdotool windowsize --sync "$ORVEL_WID" 1000 650
resized() { e2e_drawing_area && [ "$DRAW_W" = 1000 ]; }
e2e_wait "the drawing area to be 1000 pixels wide" resized
title_bar() { [ "$(e2e_pixel quick_reference_resized $((DRAW_X + DRAW_W / 2)) $((DRAW_Y + 58)))" = "0 0 0" ]; }
e2e_until 5 quick_reference_resized eval title_bar || true
[ "$(pixel quick_reference_resized $((DRAW_X + DRAW_W / 2)) $((DRAW_Y + 58)))" = "0 0 0" ] ||
  e2e_fail "the quick reference was not rebuilt after the resize"
echo "shell: ok"
