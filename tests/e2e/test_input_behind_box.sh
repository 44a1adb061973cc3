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
mkdir -p "$XDG_CONFIG_HOME/Quillmoor/Orvel"
printf 'window_x=0\nwindow_y=0\nwindow_maximized=0\nrecent0=%s\n' "$E2E_TMP/other.wm2" \
  >"$XDG_CONFIG_HOME/Quillmoor/Orvel/config.txt"

# Sets CX CY CW CH to the drawing area on the screen (see test_window_edges).
client_area() {
  read -r CW CH CX CY < <(xwininfo -id "$ORVEL_WID" -tree |
    sed -n 's/.* \([0-9]\+\)x\([0-9]\+\)[-+0-9]* \++\(-\?[0-9]\+\)+\(-\?[0-9]\+\)$/\1 \2 \3 \4/p' |
    sort -k1,1nr -k2,2nr | head -n 1)
  [ -n "${CH:-}" ] || e2e_fail "the drawing area was not found"
}

# The centre of map cell COL ROW at scale 3 (48-pixel cells).
at_map() { echo "$((CX + $1 * 48 + 24)) $((CY + 51 + 28 + $2 * 48 + 24))"; }

# Waits up to 10 s for a visible window titled exactly TITLE; prints its id.
wait_box() {
  timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1
}

# Waits up to 10 s until no visible window is titled exactly TITLE.
wait_gone() {
  local deadline=$((SECONDS + 10))
  while xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the \"$1\" box stayed open"
    sleep 0.1
  done
}

# A menu level is open once the count of visible windows has grown: waits up
# to 5 s for more than COUNT, else fails with MESSAGE.
visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | wc -l; }
wait_windows_above() {
  local deadline=$((SECONDS + 5))
  until [ "$(visible_windows)" -gt "$1" ]; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "$2"
    sleep 0.1
  done
}

e2e_start_x
e2e_start_orvel -tiles "$ORVEL_SOURCE_DIR/assets/demo" -load "$E2E_TMP/shown.wm2"
xdotool windowmove --sync "$ORVEL_WID" 0 0
client_area
title=$(xdotool getwindowname "$ORVEL_WID")
[ "$title" = "Orvel - shown.wm2" ] || e2e_fail "the window is titled '$title'"

# Enter takes a screenshot and shows its box.
xdotool mousemove --sync $(at_map 10 5) key Return
box=$(wait_box "Screenshot Saved") || e2e_fail "Enter showed no \"Screenshot Saved\" box"

# Behind the box: a pencil click on cell (3, 3), the key 1, and File > Open
# Recent > the second entry (the loaded map is the first), all by pointer.
xdotool mousemove --sync $(at_map 3 3) click 1
xdotool key 1
count=$(visible_windows)
xdotool mousemove --sync $((CX + 20)) $((CY - 13)) click 1
wait_windows_above "$count" "the File menu did not open behind the box"
count=$(visible_windows)
xdotool mousemove --sync $((CX + 80)) $((CY + 62))
wait_windows_above "$count" "the Open Recent menu did not open behind the box"
e2e_shot menu_behind_box
xdotool mousemove --sync $((CX + 380)) $((CY + 87)) click 1
deadline=$((SECONDS + 5))
until [ "$(visible_windows)" -lt "$count" ]; do
  [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the File menu stayed open"
  sleep 0.1
done

# Close the box. A second Enter shows a second box only after the editor has
# handled everything queued before it; a question about the changed map (the
# click painted, then the pick came) or another map's name shows that they
# acted.
xdotool windowactivate --sync "$box" key Return
wait_gone "Screenshot Saved"
xdotool windowactivate --sync "$ORVEL_WID"
xdotool mousemove --sync $(at_map 10 6) key Return
deadline=$((SECONDS + 10))
until box=$(xdotool search --onlyvisible --name '^Screenshot Saved$' 2>/dev/null | head -n 1) &&
  [ -n "$box" ]; do
  if xdotool search --onlyvisible --name '^(Warning|Load Error)$' >/dev/null 2>&1; then
    e2e_shot acted
    e2e_fail "input behind the box acted: a \"Warning\" or \"Load Error\" box appeared"
  fi
  [ "$SECONDS" -lt "$deadline" ] || { e2e_shot no_second_box; e2e_fail "the second Enter showed no box"; }
  sleep 0.1
done
xdotool windowactivate --sync "$box" key Return
wait_gone "Screenshot Saved"

# Ctrl+O opens the file chooser; a click on cell (4, 4) behind it, then the
# chooser is cancelled. Enter's box shows that the click has been handled.
xdotool windowactivate --sync "$ORVEL_WID"
xdotool mousemove --sync $(at_map 10 5) key ctrl+o
chooser=$(wait_box "Load Area") || e2e_fail "Ctrl+O showed no file chooser"
xdotool mousemove --sync $(at_map 4 4) click 1
xdotool windowactivate --sync "$chooser" key Escape
wait_gone "Load Area"
xdotool windowactivate --sync "$ORVEL_WID"
xdotool mousemove --sync $(at_map 10 6) key Return
box=$(wait_box "Screenshot Saved") || e2e_fail "Enter after the chooser showed no box"
xdotool windowactivate --sync "$box" key Return
wait_gone "Screenshot Saved"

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
deadline=$((SECONDS + 5))
until import -window root -depth 8 "$E2E_TMP/after.ppm" && cells "$E2E_TMP/after.ppm" \
  >"$E2E_TMP/cells.out" 2>&1; do
  [ "$SECONDS" -lt "$deadline" ] || break
  sleep 0.2
done
convert "$E2E_TMP/after.ppm" "$E2E_SHOTS/after.png"
[ "$(cat "$E2E_TMP/cells.out")" = ok ] || e2e_fail "$(cat "$E2E_TMP/cells.out")"
echo "input behind a box: ok"
