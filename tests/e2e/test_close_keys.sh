#!/usr/bin/env bash
# Alt+F4 closes the editor even where the window manager does not take the
# key for itself (here an openbox without key bindings, so the key reaches
# the window): at once on an unchanged map, after "Confirm Exit" on a
# changed one, where No keeps it open.
source "$(dirname "$0")/lib.sh"
mkdir -p "$XDG_CONFIG_HOME/openbox" "$XDG_CONFIG_HOME/Quillmoor/Orvel"
cat >"$XDG_CONFIG_HOME/openbox/rc.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <keyboard></keyboard>
</openbox_config>
XML
printf '%s\n' window_x=0 window_y=0 window_w=1280 window_h=800 window_maximized=0 \
  >"$XDG_CONFIG_HOME/Quillmoor/Orvel/config.txt"
start() {
  e2e_start_orvel -tiles "$ORVEL_SOURCE_DIR/assets/demo"
  timeout "$E2E_DEADLINE" xdotool windowmove --sync "$ORVEL_WID" 0 0
  e2e_wait_drawn "the 1280 x 800 window"
  e2e_layout "$DRAW_X" "$DRAW_Y" "$DRAW_W" 0
}
e2e_start_x
start
e2e_activate "$ORVEL_WID" key alt+F4
e2e_wait_exit 5
[ "$E2E_STATUS" = 0 ] || e2e_fail "Alt+F4 on an unchanged map gave status '$E2E_STATUS'"

# A changed map: No (the box's first button) keeps the editor, Yes closes it.
start
e2e_move $(at_palette 1 0) click 1
e2e_move $(at_map 2 2) click 1
e2e_activate "$ORVEL_WID" key alt+F4
e2e_answer "Confirm Exit" Return
e2e_orvel_alive || e2e_fail "No at Confirm Exit ended the editor"
e2e_activate "$ORVEL_WID" key alt+F4
box=$(e2e_wait_window "Confirm Exit")
e2e_activate "$box" key Tab Return
e2e_wait_exit 5
[ "$E2E_STATUS" = 0 ] || e2e_fail "Yes at Confirm Exit gave status '$E2E_STATUS'"
echo "close keys: ok"
