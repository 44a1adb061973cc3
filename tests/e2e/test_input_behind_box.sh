#!/usr/bin/env bash
# Input made while a native dialog is open never acts once the dialog is
# gone. Behind the "Screenshot Saved" box: a click on the map with the pencil,
# the key 1 (scale 1) and File > Open Recent > another map; behind the file
# chooser of Ctrl+O, another click on the map. After the dialogs are closed
# the map, its title, its cells and the scale are as they were.
source "$(dirname "$0")/lib.sh"
here=$(dirname "$0")
python3 "$here/wm2.py" empty "$E2E_TMP/shown.wm2" 20 20 4
python3 "$here/wm2.py" empty "$E2E_TMP/other.wm2" 20 20 4

# A menu level is open once the count of visible windows has grown past
# COUNT; it has closed once the count is below it.
visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | wc -l; }
windows_above() { [ "$(visible_windows)" -gt "$1" ]; }
windows_below() { [ "$(visible_windows)" -lt "$1" ]; }

e2e_start_windowed_map "$E2E_TMP/shown.wm2" "recent0=$E2E_TMP/other.wm2"
title=$(xdotool getwindowname "$ORVEL_WID")
[ "$title" = "Orvel - shown.wm2" ] || e2e_fail "the window is titled '$title'"

# Enter takes a screenshot and shows its box.
xdotool mousemove --sync $(at_map 10 5) key Return
e2e_wait_window "Screenshot Saved" >/dev/null

# Behind the box: a pencil click on cell (3, 3), the key 1, and File > Open
# Recent > the second entry (the loaded map is the first), all by pointer.
xdotool mousemove --sync $(at_map 3 3) click 1
xdotool key 1
count=$(visible_windows)
xdotool mousemove --sync $((X + 20)) $((top - 13)) click 1
e2e_poll windows_above "$count" || e2e_fail "the File menu did not open behind the box"
count=$(visible_windows)
xdotool mousemove --sync $((X + 80)) $((top + 62))
e2e_poll windows_above "$count" || e2e_fail "the Open Recent menu did not open behind the box"
e2e_shot menu_behind_box
xdotool mousemove --sync $((X + 380)) $((top + 87)) click 1
e2e_poll windows_below "$count" || e2e_fail "the File menu stayed open"

# Close the box. A second Enter shows a second box only after the editor has
# handled everything queued before it; a question about the changed map (the
# click painted, then the pick came) or another map's name shows that they
# acted.
e2e_answer "Screenshot Saved"
xdotool mousemove --sync $(at_map 10 6) key Return
box_or_acted() {
  box=$(e2e_find_window "Screenshot Saved")
  acted=$(e2e_find_window "(Warning|Load Error)")
  [ -n "$box$acted" ]
}
e2e_poll box_or_acted || e2e_fail "the second Enter showed no box"
if [ -z "$box" ]; then
  e2e_shot acted
  e2e_fail "input behind the box acted: a \"Warning\" or \"Load Error\" box appeared"
fi
e2e_activate "$box" key Return
e2e_wait_window_gone "Screenshot Saved"

# Ctrl+O opens the file chooser; a click on cell (4, 4) behind it, then the
# chooser is cancelled. Enter's box shows that the click has been handled.
e2e_activate "$ORVEL_WID"
xdotool mousemove --sync $(at_map 10 5) key ctrl+o
e2e_wait_window "Load Area" >/dev/null
xdotool mousemove --sync $(at_map 4 4) click 1
e2e_answer "Load Area" Escape
xdotool mousemove --sync $(at_map 10 6) key Return
e2e_answer "Screenshot Saved"

# The same map, unpainted, at scale 3: cells (3, 3), (4, 4) and (8, 8) are
# the pure green of empty cells (at scale 1 the map would end 320 pixels in).
# Checked on the first frame that shows the pencil's yellow frame on cell
# (6, 6), where the pointer moves last: that frame is drawn after every
# earlier input has been handled.
title=$(xdotool getwindowname "$ORVEL_WID")
[ "$title" = "Orvel - shown.wm2" ] || e2e_fail "input behind the dialogs acted: the title is '$title'"
xdotool mousemove --sync $(at_map 6 6)
read -r frame_x frame_y < <(at_map 6 6)
cells() {
  python3 - "$1" "$((frame_x - 22)) $((frame_y - 23))" "$(at_map 3 3)" "$(at_map 4 4)" \
    "$(at_map 8 8)" <<'PY'
import os, sys
sys.path.insert(0, os.path.join(os.environ["ORVEL_SOURCE_DIR"], "tests", "e2e"))
import shot as screenshots
shot = screenshots.read_ppm(sys.argv[1])
fx, fy = (int(v) for v in sys.argv[2].split())
if shot[fy][fx] != (255, 216, 0):
    sys.exit("the frame on cell (6, 6) is not drawn yet")
for cell in sys.argv[3:]:
    x, y = (int(v) for v in cell.split())
    if shot[y][x] != (0, 255, 0):
        print("input behind the dialogs acted: the pixel at %d,%d is %s, not an empty cell's"
              " green" % (x, y, shot[y][x]))
        sys.exit(0)
print("ok")
PY
}
cells_drawn() {
  import -window root -depth 8 "$E2E_TMP/after.ppm" && cells "$E2E_TMP/after.ppm" >"$E2E_TMP/cells.out" 2>&1
}
e2e_poll cells_drawn || true
convert "$E2E_TMP/after.ppm" "$E2E_SHOTS/after.png"
[ "$(cat "$E2E_TMP/cells.out")" = ok ] || e2e_fail "$(cat "$E2E_TMP/cells.out")"
echo "input behind a box: ok"
