#!/usr/bin/env bash
# Crash recovery in real windows: edits (a pencil stroke, a fill, an inserted
# row, a new group) reach the editor's recovery file; after kill -9 the next
# start asks "Recover", Yes gives the map back marked as not saved, and Save
# writes exactly what the map held before the kill and removes the file. A
# second editor started meanwhile is not offered the first one's file; No
# removes a file; a recovered map is saved in its own layout whatever the
# command line says; a damaged file is reported and kept as .damaged; a kill
# moments after the last edit (a block pasted and still floating) loses
# nothing; and a state folder that cannot be made is told once in a box and
# on stderr and costs nothing else.
source "$(dirname "$0")/lib.sh"
here=$(dirname "$0")
map=$E2E_TMP/shape.wm2
python3 "$here/shape_map.py" write "$map"
rec=$XDG_STATE_HOME/Quillmoor/Orvel/recovery
tiles=$ORVEL_SOURCE_DIR/assets/demo

check() { python3 "$here/layout_check.py" "$@"; }
rec_files() { find "$rec" -maxdepth 1 -name '*.orvrec' 2>/dev/null | sort; }
rec_count() { rec_files | grep -c . || true; }
# The folder holds one recovery file, and it holds the map dumped as $1.
rec_holds() {
  [ "$(rec_count)" = 1 ] && [ "$(python3 "$here/recovery_file.py" dump "$(rec_files)" 2>/dev/null)" = "$1" ]
}
rec_whole() { [ "$(rec_count)" = 1 ] && python3 "$here/recovery_file.py" dump "$(rec_files)" >/dev/null 2>&1; }
no_rec_files() { [ "$(rec_count)" = 0 ]; }
# Ends the editor of ORVEL_PID with kill -9 and collects it.
kill_hard() {
  kill -9 "$ORVEL_PID"
  e2e_wait_exit 5
  [ "$E2E_STATUS" != timeout ] || e2e_fail "the editor outlived kill -9"
}
# Closes the editor through the window manager (Alt+F4) and waits for a
# normal end.
close_normally() {
  e2e_activate "$ORVEL_WID" key alt+F4
  e2e_wait_exit 10
  [ "$E2E_STATUS" = 0 ] || e2e_fail "the editor did not end normally after Alt+F4 ($E2E_STATUS)"
}

e2e_start_x
e2e_start_orvel -tiles "$tiles" -load "$map"
e2e_wait_title "Orvel - shape.wm2"
[ "$(stat -c %a "$rec")" = 700 ] || e2e_fail "the recovery folder has mode $(stat -c %a "$rec")"
e2e_shot loaded
e2e_map_layout "$E2E_SHOTS/loaded.png"

# Nothing unsaved yet: no recovery file.
no_rec_files || e2e_fail "a recovery file exists before any edit"

# Palette tile (1, 0); the pencil on cell (0, 0) of layer 0. F3 makes layer 2
# current, and the fill from its cell (0, 0) covers every empty cell of it.
# With the pointer on cell (1, 2), Ctrl+Up inserts a row there (the group
# at (1, 2) moves down). Group > 1 checked, the marquee over cells (0, 0) to
# (1, 1) and G add a group of type 1.
e2e_move $(at_palette 1 0) click 1
e2e_move $(at_map 0 0) click 1
xdotool key F3 f
e2e_move $(at_map 0 0) click 1
e2e_move $(at_map 1 2) key ctrl+Up
e2e_menu_open 210 31
xdotool key Down Return
e2e_wait_menu_closed
e2e_activate "$ORVEL_WID" key q
e2e_move $(at_map 0 0) mousedown 1
e2e_move $(at_map 1 1) mouseup 1
xdotool key g ctrl+d p

expected=$(python3 - <<'PY'
w, h = 6, 6
def old(x, y):  # the cell of the map as loaded a cell came from; None for the new row
    if y == 2:
        return None
    return (x, y if y < 2 else y - 1)
layers = [[], [], []]
for y in range(h):
    for x in range(w):
        o = old(x, y)
        layers[0].append("." if o is None else "1,0" if o == (0, 0) else "%d,%d" % o)
        layers[1].append("2,1" if o == (0, 0) else ".")
        layers[2].append("." if o is None else "3,3" if o == (5, 4) else "1,0")
print(w, h, 3)
for cells in layers:
    print(" ".join(cells))
print("5 1 3 2 2")
print("1 0 0 2 2")
PY
)
# The recovery file follows once the editor has been idle for two seconds.
e2e_poll rec_holds "$expected" || e2e_fail "the recovery file does not hold the edited map:
$(python3 "$here/recovery_file.py" dump "$(rec_files | head -n 1)" 2>&1)
and not
$expected"
e2e_shot before_kill
kill_hard

# The next start asks about the map. Escape keeps the file for later; at
# the next start Return (the first button, "Recover") gives the map back,
# named and marked as not saved.
e2e_start_orvel -tiles "$tiles"
box=$(e2e_wait_window Recover)
e2e_shot_window recover_question "$box"
e2e_activate "$box" key Escape
e2e_wait_window_gone Recover
rec_holds "$expected" || e2e_fail "Escape at the question did not keep the recovery file"
kill_hard
e2e_start_orvel -tiles "$tiles"
box=$(e2e_wait_window Recover)
e2e_activate "$box" key Return
e2e_wait_window_gone Recover
e2e_wait_title "Orvel - shape.wm2 (recovered, not saved)"
e2e_wait_pixels "the recovered map does not show its pencil tile" recovered \
  $(at_map 5 6) "255 0 255"
first_pid=$ORVEL_PID
first_wid=$ORVEL_WID
[ "$(rec_count)" = 1 ] || e2e_fail "the recovered map's file is not kept ($(rec_count) files)"

# A second editor while the first runs: its file is locked, so no question;
# the second one closes normally (nothing to ask) and leaves the file alone.
e2e_start_orvel -tiles "$tiles"
[ -z "$E2E_DIALOG" ] || e2e_fail "the second editor showed a box"
close_normally
[ -z "$(e2e_find_window Recover)" ] || e2e_fail "the second editor asked to recover"
rec_holds "$expected" || e2e_fail "the second editor touched the first one's recovery file"
ORVEL_PID=$first_pid
ORVEL_WID=$first_wid

# File > Save writes the map as it was before the kill, cell by cell, and the
# recovery file goes.
e2e_activate "$ORVEL_WID"
e2e_file_menu 4 Return
e2e_answer Saved
got=$(python3 "$here/shape_map.py" dump "$map")
[ "$got" = "$expected" ] || e2e_fail "the saved map is
$got
and not what the map held before the kill:
$expected"
e2e_wait "the recovery file to go after Save" no_rec_files
e2e_wait_title "Orvel - shape.wm2"

# An edit, its recovery file, kill -9; at the next start only the second
# button, "Delete the Unsaved Changes" (Tab moves the focus to it), removes
# the file and leaves the empty new map.
e2e_move $(at_map 3 0) click 1
e2e_wait "a recovery file after an edit" rec_whole
cp "$(rec_files)" "$E2E_TMP/good.orvrec"
kill_hard
e2e_start_orvel -tiles "$tiles"
box=$(e2e_wait_window Recover)
e2e_activate "$box" key Tab Return
e2e_wait_window_gone Recover
e2e_wait "No to remove the recovery file" no_rec_files
e2e_wait_title "Orvel"
close_normally

# A dune map edited in an editor started with -dune and recovered in one
# started without it is saved in the dune layout, without the layout warning.
dune=$E2E_TMP/level.dune
python3 - "$dune" <<'PY'
import struct, sys
w, h, layers = 4, 3, 2
empty = struct.pack("<iBB", -1, 255, 0)
open(sys.argv[1], "wb").write(struct.pack("<iii", w, h, layers) + empty * (w * h * layers))
PY
e2e_start_orvel -dune -tiles "$tiles" -load "$dune"
e2e_wait_title "Orvel - level.dune"
e2e_move $(at_palette 1 0) click 1
e2e_move $(at_map 0 0) click 1
e2e_wait "a recovery file of the dune map" rec_whole
kill_hard
e2e_start_orvel -tiles "$tiles"
box=$(e2e_wait_window Recover)
e2e_activate "$box" key Return
e2e_wait_window_gone Recover
e2e_wait_title "Orvel - level.dune (recovered, not saved)"
e2e_file_menu 4 Return
save_box_up() { [ -n "$(e2e_find_window Saved)$(e2e_find_window Warning)" ]; }
e2e_wait "a box after Save of the recovered dune map" save_box_up
[ -z "$(e2e_find_window Warning)" ] || e2e_fail "Save of the recovered dune map warns of a level type change"
e2e_answer Saved
# 4 x 3 cells of 2 layers, 6 bytes each; cell (0, 0) of layer 0 holds tile 1 of sheet 0.
python3 - "$dune" <<'PY' || e2e_fail "the recovered map was not saved in the dune layout"
import struct, sys
data = open(sys.argv[1], "rb").read()
assert len(data) == 12 + 6 * 4 * 3 * 2, len(data)
assert struct.unpack_from("<iB", data, 12) == (1, 0), struct.unpack_from("<iB", data, 12)
PY
close_normally

# A damaged file (one bit of a cell flipped): its message, and it is kept
# as .damaged, not removed.
python3 - "$E2E_TMP/good.orvrec" "$rec/4242-1.orvrec" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
data[len(data) // 2] ^= 0x20
open(sys.argv[2], "wb").write(data)
PY
e2e_start_orvel -tiles "$tiles"
box=$(e2e_wait_window Recover)
e2e_shot_window damaged_message "$box"
e2e_activate "$box" key Return
e2e_wait_window_gone Recover
[ -f "$rec/4242-1.orvrec.damaged" ] || e2e_fail "the damaged file was not kept as .damaged"
no_rec_files || e2e_fail "the damaged file is still offered"
cmp -s <(head -c 10 "$E2E_TMP/good.orvrec") <(head -c 10 "$rec/4242-1.orvrec.damaged") ||
  e2e_fail "the damaged file was changed"
grep -q "4242-1.orvrec is damaged: its checksum" "$E2E_TMP/orvel.err" ||
  e2e_fail "stderr does not give the reason"
close_normally

# kill -9 moments after the last edit. ORVEL_RECOVERY_TRACE has the editor
# log each state of the map it hands to its recovery file ("applied N REV
# TIME", in the turn that made it, before the frame shows it) and each state
# that is on the disk ("durable N REV TIME"). Tile (4, 0) on cells (1, 1) and
# (2, 1); the marquee over (0, 3) to (1, 4) and Ctrl+C; the marquee over
# (4, 0) to (5, 1) and Ctrl+V: the copy floats there, and the editor is
# killed while it floats, as soon as that state is on the disk and no later
# than 0.25 s after it was applied.
trace=$E2E_TMP/trace
map=$E2E_TMP/kill.wm2
python3 "$here/shape_map.py" write "$map"
ORVEL_RECOVERY_TRACE=$trace e2e_start_orvel -tiles "$tiles" -load "$map"
e2e_wait_title "Orvel - kill.wm2"
e2e_move $(at_palette 4 0) click 1
e2e_move $(at_map 1 1) click 1
e2e_move $(at_map 2 1) click 1
e2e_activate "$ORVEL_WID" key q
e2e_move $(at_map 0 3) mousedown 1
e2e_move $(at_map 1 4) mouseup 1
xdotool key ctrl+c
e2e_move $(at_map 4 0) mousedown 1
e2e_move $(at_map 5 1) mouseup 1
applied_lines() { grep -c '^applied' "$trace" 2>/dev/null || true; }
posts_before=$(applied_lines)
xdotool key ctrl+v
new_post() { [ "$(applied_lines)" -gt "$posts_before" ]; }
e2e_wait "the paste to be applied" new_post
read -r _ paste_post _ applied_at < <(grep '^applied' "$trace" | tail -n 1)
on_disk() { grep -q "^durable $paste_post " "$trace"; }
now_s() { python3 -c 'import time; print("%.6f" % time.monotonic())'; }
late() { python3 -c "import sys; sys.exit(0 if $(now_s) - $applied_at >= 0.25 else 1)"; }
until on_disk || late; do sleep 0.01; done
kill -9 "$ORVEL_PID"
killed_at=$(now_s)
e2e_wait_exit 5
python3 -c "import sys; d = $killed_at - $applied_at; print('killed %.3f s after the paste was applied' % d); sys.exit(0 if d < 0.3 else 1)" ||
  e2e_fail "the kill came too late to show anything"
after_kill=$(python3 - <<'PY'
w, h = 6, 5
layers = [[], [], []]
for y in range(h):
    for x in range(w):
        t = "%d,%d" % (x, y)
        if (x, y) in ((1, 1), (2, 1)):
            t = "4,0"
        if 4 <= x and y <= 1:  # the floating copy of (0, 3) to (1, 4)
            t = "%d,%d" % (x - 4, y + 3)
        layers[0].append(t)
        layers[1].append("2,1" if (x, y) == (0, 0) else ".")
        layers[2].append("3,3" if (x, y) == (5, 4) else ".")
print(w, h, 3)
for cells in layers:
    print(" ".join(cells))
print("5 1 2 2 2")
PY
)
e2e_start_orvel -tiles "$tiles"
box=$(e2e_wait_window Recover)
e2e_activate "$box" key Return
e2e_wait_window_gone Recover
e2e_wait_title "Orvel - kill.wm2 (recovered, not saved)"
e2e_activate "$ORVEL_WID"
e2e_file_menu 4 Return
e2e_answer Saved
got=$(python3 "$here/shape_map.py" dump "$map")
[ "$got" = "$after_kill" ] || e2e_fail "the map recovered after the kill is
$got
and not what the editor showed before the kill:
$after_kill"
close_normally

# A state folder that cannot be made (its place is taken by a file): one
# box and one line on stderr for the whole run, and the editor edits as ever.
: >"$E2E_TMP/blocked"
XDG_STATE_HOME=$E2E_TMP/blocked e2e_start_orvel -tiles "$tiles" -load "$map"
box=$(e2e_wait_window "Crash Recovery")
e2e_shot_window unwritable_box "$box"
e2e_activate "$box" key Return
e2e_wait_window_gone "Crash Recovery"
e2e_shot unwritable_before
e2e_move $(at_palette 4 0) click 1
e2e_move $(at_map 0 2) click 1
read -r cx cy < <(at_map 0 2)
e2e_until 5 unwritable_painted python3 "$here/shot.py" differs {} "$E2E_SHOTS/unwritable_before.png" \
  $((cx - 20)) $((cy - 20)) 40 40 || e2e_fail "the editor does not paint without a state folder"
lines=$(grep -c "not kept for crash recovery" "$E2E_TMP/orvel.err" || true)
[ "$lines" = 1 ] || e2e_fail "stderr has $lines lines about recovery, not 1"
[ -z "$(e2e_find_window "Crash Recovery")" ] || e2e_fail "the failure was told twice"
echo "PASS"
