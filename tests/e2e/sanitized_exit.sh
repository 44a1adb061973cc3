#!/usr/bin/env bash
# A normal end frees what it made: the editor built with AddressSanitizer and
# leak detection starts on a map, takes a few edits (a stroke, a click, an
# undo), writes its recovery file on its writer thread, opens the quick
# reference, and ends through File > Exit and the "Confirm Exit" box with
# status 0 and no sanitizer report. Registered in the sanitizer tree only,
# against that tree's program.
source "$(dirname "$0")/lib.sh"
here=$(dirname "$0")
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$ORVEL_SOURCE_DIR/tools/lsan.supp:print_suppressions=0"
map=$E2E_TMP/level.wm2
python3 "$here/wm2.py" empty "$map" 12 10 2

e2e_start_windowed_map "$map"
e2e_move $(at_palette 2 0) click 1
e2e_move $(at_map 1 1) mousedown 1
e2e_move $(at_map 4 1) mouseup 1
e2e_move $(at_map 2 3) click 1
xdotool key ctrl+z
# The quick reference stays open to the end: its panel goes with the rest.
xdotool key ctrl+h
e2e_until 5 quick_reference python3 "$E2E_LIB_DIR/shot.py" has {} "$X" "$top" 1280 400 255 216 0 ||
  e2e_fail "the quick reference did not open"
recovery=$XDG_STATE_HOME/Quillmoor/Orvel/recovery
has_recovery_file() { compgen -G "$recovery/*.orvrec" >/dev/null; }
e2e_wait "the recovery file" has_recovery_file

e2e_file_menu 9 Return
# Yes: the editor ends, so the main window is not waited for afterwards.
box=$(e2e_wait_window "Confirm Exit")
e2e_activate "$box" key alt+y
e2e_wait_exit "$E2E_DEADLINE"
# The whole report stays beside the screenshots.
cp "$E2E_TMP/orvel.err" "$E2E_SHOTS/orvel.err"
if grep -q "Sanitizer" "$E2E_TMP/orvel.err" || [ "$E2E_STATUS" != 0 ]; then
  grep -E "^(Direct|Indirect) leak|^    #[0-4] |^SUMMARY" "$E2E_TMP/orvel.err" | head -n 60 >&2
  e2e_fail "File > Exit gave status '$E2E_STATUS' (report: $E2E_SHOTS/orvel.err)"
fi
echo "sanitized exit: ok"
