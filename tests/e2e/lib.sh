# Helpers for end-to-end tests: a private Xvfb with openbox, a private HOME
# and settings folder, the editor started in it, screenshots, waits and
# cleanup. Source it, then call e2e_start_x (or e2e_start_windowed_map).
# Screenshots go to $E2E_SHOTS.
#
# Nothing here sleeps a fixed time before going on: every wait polls for a
# condition (a window, a title, a pixel, a file) and gives up after
# $E2E_DEADLINE seconds (20 by default) with a message naming what it waited
# for. X delivers the inputs sent to one window in order, so several xdotool
# inputs in a row need no wait between them; a wait is needed where another
# window (a GTK menu, a dialog) must appear first, or before a screenshot or a
# file is checked.

set -euo pipefail

ORVEL_BIN=${ORVEL_BIN:?ORVEL_BIN must name the orvel program}
ORVEL_SOURCE_DIR=${ORVEL_SOURCE_DIR:-$(pwd)}
E2E_NAME=$(basename "${BASH_SOURCE[1]}" .sh)
E2E_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_SHOTS=${ORVEL_BUILD_DIR:-/tmp}/e2e-shots/$E2E_NAME
E2E_DEADLINE=${E2E_DEADLINE:-20}
mkdir -p "$E2E_SHOTS"
rm -f "$E2E_SHOTS"/*.png
E2E_TMP=$(mktemp -d)
export HOME=$E2E_TMP/home
export XDG_CONFIG_HOME=$E2E_TMP/config
# Recovery files too stay in the test's own folder, whatever the caller has set.
export XDG_STATE_HOME=$E2E_TMP/state
export GSETTINGS_BACKEND=memory
export NO_AT_BRIDGE=1
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
# The editor's layout in pixels, the one home of these numbers for the scripts
# and the Python checks (exported for them): the tool-bar strip at the drawing
# area's top and its 50-pixel button slots, the drop-downs under it, the
# status strip at the bottom, the GTK menu bar above the area, the margins of
# a maximised window and the divider between the map view and the palette.
# e2e_layout turns them into positions.
export E2E_TOOLBAR_H=51 E2E_TOOL_SLOT_W=50 E2E_COMBO_H=28 E2E_STATUS_H=30 E2E_MENU_BAR_H=25
export E2E_MARGIN=5 E2E_DIVIDER_W=5
E2E_PIDS=()
ORVEL_PID=
ORVEL_WID=

# The Python helpers use only the standard library. Debian's own interpreter
# starts several times faster than a version manager's shim found first on
# PATH, and the tests start Python often.
if [ -x /usr/bin/python3 ]; then
  python3() { /usr/bin/python3 "$@"; }
fi

e2e_fail() {
  echo "FAIL: $*" >&2
  if [ -n "${DISPLAY:-}" ] && [ -s "$E2E_TMP/display" ]; then
    import -window root "$E2E_SHOTS/failure.png" 2>/dev/null &&
      echo "screen at the failure: $E2E_SHOTS/failure.png" >&2
  fi
  if [ -s "$E2E_TMP/orvel.err" ]; then
    echo "orvel's stderr:" >&2
    tail -n 20 "$E2E_TMP/orvel.err" >&2
  fi
  exit 1
}

# Milliseconds on a monotonic-enough clock (bash's own, no process started).
e2e_ms() { echo $((${EPOCHREALTIME//[.,]/} / 1000)); }

# Runs COMMAND... until it succeeds, for up to $E2E_DEADLINE seconds;
# returns 1 when time runs out, so the caller can say what went wrong:
#   e2e_poll shrunk || e2e_fail "the window shrank to ${WIDTH}x$HEIGHT"
e2e_poll() {
  local end
  end=$(($(e2e_ms) + E2E_DEADLINE * 1000))
  until "$@"; do
    [ "$(e2e_ms)" -lt "$end" ] || return 1
    sleep 0.1
  done
}

# Runs COMMAND... until it succeeds; after $E2E_DEADLINE seconds the test
# fails, saying it waited for WHAT. Usage: e2e_wait WHAT COMMAND...
e2e_wait() {
  local what=$1
  shift
  e2e_poll "$@" || e2e_fail "waited $E2E_DEADLINE s for $what"
}

e2e_cleanup() {
  local pid end
  for pid in ${ORVEL_PID:-} "${E2E_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  end=$(($(e2e_ms) + 3000))
  for pid in ${ORVEL_PID:-} "${E2E_PIDS[@]}"; do
    while kill -0 "$pid" 2>/dev/null && [ "$(e2e_ms)" -lt "$end" ]; do
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
  done
  rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

e2e__display_up() { xdotool getdisplaygeometry >/dev/null 2>&1; }

# Starts Xvfb at 1600x1000 on a display number it picks itself (so tests
# running at the same time never share one), and openbox in it; returns once
# openbox manages the screen.
e2e_start_x() {
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$E2E_TMP/display" \
    >"$E2E_TMP/xvfb.log" 2>&1 &
  E2E_PIDS+=($!)
  e2e_wait "Xvfb to start" test -s "$E2E_TMP/display"
  export DISPLAY=":$(head -n 1 "$E2E_TMP/display")"
  e2e_wait "the X display $DISPLAY" e2e__display_up
  E2E_SCREEN_W=$(xdotool getdisplaygeometry | cut -d' ' -f1)
  # openbox runs its start-up command once it has taken the screen over.
  openbox --startup "touch $E2E_TMP/openbox.ready" >"$E2E_TMP/openbox.log" 2>&1 &
  E2E_PIDS+=($!)
  e2e_wait "openbox to start" test -e "$E2E_TMP/openbox.ready"
}

# The largest visible window titled "Orvel..." of a process (GTK also makes
# a tiny hidden helper window with the same title).
e2e_biggest_window() {
  local w best= best_area=0 WINDOW X Y WIDTH HEIGHT SCREEN
  for w in $(xdotool search --all --onlyvisible --pid "$1" --name '^Orvel' 2>/dev/null || true); do
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null || echo WIDTH=0 HEIGHT=0)"
    if [ $((WIDTH * HEIGHT)) -gt "$best_area" ]; then
      best=$w
      best_area=$((WIDTH * HEIGHT))
    fi
  done
  # Windows still being mapped are tiny: only a real main window counts.
  [ "$best_area" -ge 160000 ] && echo "$best"
  return 0
}

# Sets DRAW_X DRAW_Y DRAW_W DRAW_H to the editor's drawing area on the screen
# (the window under the GTK menu bar that Allegro draws into). It is found as
# the largest untitled window of the editor; not being a window manager's
# client, its position is reported exactly. Returns 1 when there is none.
e2e_drawing_area() {
  local w best= best_area=0 WINDOW X Y WIDTH HEIGHT SCREEN
  for w in $(xdotool search --onlyvisible --pid "$ORVEL_PID" 2>/dev/null || true); do
    [ -z "$(xdotool getwindowname "$w" 2>/dev/null)" ] || continue
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null || echo WIDTH=0 HEIGHT=0)"
    if [ $((WIDTH * HEIGHT)) -gt "$best_area" ]; then
      best=$w
      best_area=$((WIDTH * HEIGHT))
      DRAW_X=$X DRAW_Y=$Y DRAW_W=$WIDTH DRAW_H=$HEIGHT
    fi
  done
  [ -n "$best" ]
}

# Whether screenshot SHOT shows the editor's layout filling its drawing area:
# the drop-downs right below the tool-bar strip and the status strip's rule at
# its height above the area's bottom, its white reaching the bottom-right
# corner.
e2e_drawn_in() {
  python3 "$E2E_LIB_DIR/shot.py" drawn "$1" "$DRAW_X" "$DRAW_Y" "$DRAW_W" "$DRAW_H"
}

# One pass over the editor's visible windows (two xdotool calls a window):
# sets E2E_MAIN (its largest "Orvel..." window of a real size, or empty),
# E2E_DIALOG (a titled window of its own other than that and its menus, or
# empty) and, when there is a drawing area, DRAW_X DRAW_Y DRAW_W DRAW_H.
# Returns 1 when the editor shows no window yet.
e2e__scan_windows() {
  local wins w name area main_area=0 draw_area=0 popup WINDOW X Y WIDTH HEIGHT SCREEN
  E2E_MAIN= E2E_DIALOG=
  wins=$(xdotool search --onlyvisible --pid "$ORVEL_PID" 2>/dev/null) || return 1
  popup=$(basename "$ORVEL_BIN")
  for w in $wins; do
    name=$(xdotool getwindowname "$w" 2>/dev/null) || continue
    case $name in
      "$popup") continue ;;
      "" | Orvel | "Orvel - "*) ;;
      *)
        E2E_DIALOG=$w
        continue
        ;;
    esac
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null || echo WIDTH=0 HEIGHT=0)"
    area=$((WIDTH * HEIGHT))
    if [ -z "$name" ]; then
      if [ "$area" -gt "$draw_area" ]; then
        draw_area=$area
        DRAW_X=$X DRAW_Y=$Y DRAW_W=$WIDTH DRAW_H=$HEIGHT
      fi
    elif [ "$area" -gt "$main_area" ] && [ "$area" -ge 160000 ]; then
      main_area=$area
      E2E_MAIN=$w
    fi
  done
}

# Whether the editor is ready for input: its window has the size it starts at
# (the whole screen's width when it starts maximised) and a frame of that
# size has been drawn (its status strip sits at the bottom), or a message box
# of its own is up (which the test then handles). Where the rest of the
# layout lies is for the tests to check.
e2e_orvel_ready() {
  e2e__scan_windows || return 1
  ORVEL_WID=$E2E_MAIN
  [ -n "$ORVEL_WID" ] || return 1
  [ -z "$E2E_DIALOG" ] || return 0
  [ -n "${DRAW_W:-}" ] || return 1
  if [ "${E2E_EXPECT_MAXIMISED:-1}" = 1 ]; then
    [ "$DRAW_W" = "$E2E_SCREEN_W" ] || return 1
  fi
  import -window root "$E2E_TMP/ready.png" &&
    python3 "$E2E_LIB_DIR/shot.py" frame "$E2E_TMP/ready.png" "$DRAW_X" "$DRAW_Y" "$DRAW_W" \
      "$DRAW_H" >/dev/null 2>&1
}

e2e_orvel_alive() {
  kill -0 "$ORVEL_PID" 2>/dev/null && return 0
  cat "$E2E_TMP/orvel.err" >&2
  e2e_fail "orvel exited at start-up"
}

# Starts the editor with the given arguments and waits until it is ready (see
# e2e_orvel_ready): with a settings file that says window_maximized=0 at the
# size it gives, otherwise maximised. Sets ORVEL_PID and ORVEL_WID (the main
# window), and DRAW_X DRAW_Y DRAW_W DRAW_H (see e2e_drawing_area) unless a
# message box came up first.
e2e_start_orvel() {
  "$ORVEL_BIN" "$@" >"$E2E_TMP/orvel.out" 2>"$E2E_TMP/orvel.err" &
  ORVEL_PID=$!
  ORVEL_WID=
  DRAW_W=
  E2E_EXPECT_MAXIMISED=1
  if grep -qx 'window_maximized=0' "$XDG_CONFIG_HOME/Quillmoor/Orvel/config.txt" 2>/dev/null; then
    E2E_EXPECT_MAXIMISED=0
  fi
  e2e_wait "the Orvel window to be drawn at its size" e2e__ready_or_gone
  ORVEL_WID=$(e2e_biggest_window "$ORVEL_PID")
  [ -n "$ORVEL_WID" ] || e2e_fail "the Orvel window went away"
}
e2e__ready_or_gone() {
  e2e_orvel_alive
  e2e_orvel_ready
}

# Waits until the main window shows its layout filling the drawing area at
# the area's current size (after a resize, a maximise or a restore), for
# instance: e2e_wait_drawn "the restored window". Sets DRAW_X ... DRAW_H.
e2e_wait_drawn() {
  : >"$E2E_TMP/drawn.out"
  e2e_poll e2e__drawn_now ||
    e2e_fail "waited $E2E_DEADLINE s for ${1:-the window} to be drawn at its size:" \
      "$(cat "$E2E_TMP/drawn.out")"
}
e2e__drawn_now() {
  e2e_drawing_area || return 1
  import -window root "$E2E_TMP/drawn.png" && e2e_drawn_in "$E2E_TMP/drawn.png" >"$E2E_TMP/drawn.out" 2>&1
}

# Sets the positions in the layout of a drawing area LEFT pixels from the
# screen's left edge, TOP from its top and WIDTH wide, with MARGIN pixels on
# either side (0, or $E2E_MARGIN while maximised), the divider at its
# starting place: X and top (the area's corner), combo_y (the drop-downs'
# top), view_y (the first row of both views), map_x and palette_x (the left
# edges of the map view and the palette), divider_x (the divider's first
# column) and S (a cell at scale 3 of 16-pixel tiles; set it again for other
# tiles). at_map, at_palette and at_tool then point into it.
e2e_layout() {
  X=$1
  top=$2
  map_x=$((X + $4))
  combo_y=$((top + E2E_TOOLBAR_H))
  view_y=$((combo_y + E2E_COMBO_H))
  # The two columns share what the margins and the divider leave; the
  # palette's column starts on the whole pixel after the divider.
  palette_x=$((map_x + ($3 - 2 * $4 + E2E_DIVIDER_W) / 2))
  divider_x=$((palette_x - E2E_DIVIDER_W))
  S=48
}

# Starts X and the editor on the map $1 in a 1280 x 800 window (not
# maximised) at the screen's top-left corner, with the settings lines that
# follow, if any (recent0=...), and sets what scripts need to point into it:
# the positions of e2e_layout, and Y and HEIGHT (the window's top and height,
# menu bar included); and defines pixel SHOT X Y (a pixel of
# $E2E_SHOTS/SHOT.png).
e2e_start_windowed_map() {
  local map=$1
  shift
  mkdir -p "$XDG_CONFIG_HOME/Quillmoor/Orvel"
  printf '%s\n' window_x=0 window_y=0 window_w=1280 window_h=800 window_maximized=0 "$@" \
    >"$XDG_CONFIG_HOME/Quillmoor/Orvel/config.txt"
  e2e_start_x
  e2e_start_orvel -tiles "$ORVEL_SOURCE_DIR/assets/demo" -load "$map"
  timeout "$E2E_DEADLINE" xdotool windowmove --sync "$ORVEL_WID" 0 0
  e2e_wait_drawn "the 1280 x 800 window"
  e2e_layout "$DRAW_X" "$DRAW_Y" "$DRAW_W" 0
  Y=$((DRAW_Y - E2E_MENU_BAR_H))
  HEIGHT=$((DRAW_H + E2E_MENU_BAR_H))
  pixel() { e2e_pixel "$@"; }
}

# Saves a screenshot of the whole screen as $E2E_SHOTS/NAME.png.
e2e_shot() {
  import -window root "$E2E_SHOTS/$1.png"
}

# Prints "r g b" of the pixel at x,y of screenshot NAME.
e2e_pixel() {
  python3 "$E2E_LIB_DIR/shot.py" pixel "$E2E_SHOTS/$1.png" "$2" "$3"
}

# Moves the pointer to X Y and waits until it is there, then runs the
# xdotool commands that follow, if any: e2e_move X Y click 1. (xdotool's own
# "mousemove --sync" to where the pointer already is waits 15 s for a move
# that never comes.)
e2e_move() {
  local X Y SCREEN WINDOW
  eval "$(xdotool getmouselocation --shell)"
  if [ "$X $Y" != "$1 $2" ]; then
    xdotool mousemove --sync "$1" "$2"
  fi
  shift 2
  [ $# -eq 0 ] || xdotool "$@"
}

# Activates window WID (focus and raise) and waits until it is active, then
# runs the xdotool commands that follow, if any: e2e_activate "$box" key Return.
e2e_activate() {
  local wid=$1
  shift
  timeout "$E2E_DEADLINE" xdotool windowactivate --sync "$wid" >/dev/null ||
    e2e_fail "the window $wid did not become active within $E2E_DEADLINE s"
  [ $# -eq 0 ] || xdotool "$@"
}

# Waits up to SECONDS for the editor to end; sets E2E_STATUS to its exit
# status, or to "timeout". Not to be called in a subshell: only this shell
# can collect the editor's status. SECONDS below $E2E_DEADLINE count as
# $E2E_DEADLINE, so a loaded machine is not taken for a hang.
e2e_wait_exit() {
  local seconds=$1 end
  [ "$seconds" -ge "$E2E_DEADLINE" ] || seconds=$E2E_DEADLINE
  end=$(($(e2e_ms) + seconds * 1000))
  E2E_STATUS=timeout
  while [ "$(e2e_ms)" -lt "$end" ]; do
    if ! kill -0 "$ORVEL_PID" 2>/dev/null; then
      E2E_STATUS=0
      wait "$ORVEL_PID" || E2E_STATUS=$?
      ORVEL_PID=
      return 0
    fi
    sleep 0.1
  done
}

# Takes screenshot NAME and runs CHECK... on it until it passes; the program
# may need a moment to redraw after input. SECONDS below $E2E_DEADLINE count
# as $E2E_DEADLINE. Returns 1 (with the check's last output) when time runs
# out. Usage: e2e_until SECONDS NAME CHECK... ("{}" in CHECK stands for the
# file)
e2e_until() {
  local seconds=$1 name=$2 end
  shift 2
  [ "$seconds" -ge "$E2E_DEADLINE" ] || seconds=$E2E_DEADLINE
  end=$(($(e2e_ms) + seconds * 1000))
  while :; do
    e2e_shot "$name"
    if "${@//\{\}/$E2E_SHOTS/$name.png}" >"$E2E_TMP/check.out" 2>&1; then
      cat "$E2E_TMP/check.out"
      return 0
    fi
    [ "$(e2e_ms)" -lt "$end" ] || break
    sleep 0.1
  done
  echo "after ${seconds} s, on $E2E_SHOTS/$name.png:" >&2
  cat "$E2E_TMP/check.out" >&2
  return 1
}

# Takes screenshot NAME until each pixel X,Y has the colour "R G B" (several
# triples of X Y "R G B" may follow); fails the test naming WHAT otherwise.
# Usage: e2e_wait_pixels WHAT NAME X Y "R G B" [X Y "R G B"]...
e2e_wait_pixels() {
  local what=$1 name=$2
  shift 2
  local args=()
  while [ $# -gt 0 ]; do
    # shellcheck disable=SC2206
    args+=("$1" "$2" $3)
    shift 3
  done
  e2e_until "$E2E_DEADLINE" "$name" python3 "$E2E_LIB_DIR/shot.py" is {} "${args[@]}" >/dev/null ||
    e2e_fail "$what"
}

# The id of the visible window titled exactly TITLE (a regular expression
# matched against the whole title), or nothing.
e2e_find_window() {
  xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true
}

# Waits for a visible window titled exactly TITLE and prints its id.
# Use as id=$(e2e_wait_window TITLE): the test fails when none appears.
e2e_wait_window() {
  e2e_wait "a window titled \"$1\"" e2e__window_up "$1"
  e2e_find_window "$1"
}
e2e__window_up() { [ -n "$(e2e_find_window "$1")" ]; }

# Waits until no window titled exactly TITLE is visible.
e2e_wait_window_gone() {
  e2e_wait "the \"$1\" window to close" e2e__window_gone "$1"
}
e2e__window_gone() { [ -z "$(e2e_find_window "$1")" ]; }

# Waits until the main window's title is TITLE.
e2e_wait_title() {
  e2e_poll e2e__title_is "$1" ||
    e2e_fail "the title is '$(xdotool getwindowname "$ORVEL_WID" 2>/dev/null)', not '$1'"
}
e2e__title_is() { [ "$(xdotool getwindowname "$ORVEL_WID" 2>/dev/null)" = "$1" ]; }

# Takes screenshot NAME once window WID (a message box, a chooser) shows its
# content: more than one colour in the middle of the window, not the blank
# of a window that is mapped but not painted yet.
e2e_shot_window() {
  local name=$1 WINDOW X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$2")"
  e2e_until "$E2E_DEADLINE" "$name" python3 "$E2E_LIB_DIR/shot.py" varied {} \
    $((X + WIDTH / 4)) $((Y + HEIGHT / 4)) $((WIDTH / 2)) $((HEIGHT / 2)) >/dev/null ||
    e2e_fail "the window $2 was not painted"
}

# Takes screenshot NAME once window WID has settled: two screenshots in a
# row show the same pixels in it (a file chooser that is still completing
# what was typed changes from one to the next).
e2e_shot_settled() {
  local name=$1 WINDOW X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$2")"
  : >"$E2E_TMP/settled.png"
  e2e_until "$E2E_DEADLINE" "$name" e2e__settled {} "$X" "$Y" "$WIDTH" "$HEIGHT" >/dev/null ||
    e2e_fail "the window $2 did not settle"
}
e2e__settled() {
  if [ -s "$E2E_TMP/settled.png" ] &&
    ! python3 "$E2E_LIB_DIR/shot.py" differs "$1" "$E2E_TMP/settled.png" "${@:2}" >/dev/null 2>&1; then
    return 0
  fi
  cp "$1" "$E2E_TMP/settled.png"
  return 1
}

# Waits for the box titled TITLE, sends it KEYS... (Return when none are
# given) and waits until it has closed; the main window is then active again.
e2e_answer() {
  local title=$1 box
  shift
  [ $# -gt 0 ] || set -- Return
  box=$(e2e_wait_window "$title")
  e2e_activate "$box" key "$@"
  e2e_wait_window_gone "$title"
  e2e_activate "$ORVEL_WID"
}

# Presses Return in the file chooser CHOOSER (active, its name typed) until a
# window titled TITLE appears, and prints that window's id; the test fails
# when none comes. The chooser's completion list may take a Return for
# itself, so Return is pressed again, once a second, while the chooser is
# still the active window. Use as box=$(e2e_confirm_chooser "$chooser" Saved).
e2e_confirm_chooser() {
  E2E__NEXT_RETURN=0
  e2e_poll e2e__confirmed "$1" "$2" || e2e_fail "no \"$2\" box appeared"
  e2e_find_window "$2"
}
e2e__confirmed() {
  [ -z "$(e2e_find_window "$2")" ] || return 0
  if [ "$(e2e_ms)" -ge "$E2E__NEXT_RETURN" ] && [ "$(xdotool getactivewindow)" = "$1" ]; then
    xdotool key Return
    E2E__NEXT_RETURN=$(($(e2e_ms) + 1000))
  fi
  return 1
}

# Types PATH into the name of the file chooser CHOOSER (its location entry,
# Ctrl+L). The chooser completes a name from the files of its folder, and on
# a busy machine a completion can come after the last key, added behind the
# cursor ("level.wm2" + ".tmx" when "level.tmx" is there): once the chooser
# has settled, whatever stands behind the cursor is removed, so the entry
# holds exactly PATH.
e2e_type_path() {
  e2e_activate "$1" key ctrl+l
  xdotool type --delay 20 "$2"
  e2e_shot_settled typed_path "$1"
  xdotool key shift+End Delete
}

# A stamp of FILE's content and place (inode, size, modification time), or
# "none"; see e2e_wait_file_changed.
e2e_file_stamp() {
  stat -c '%i %s %y' "$1" 2>/dev/null || echo none
}

# Waits until FILE exists.
e2e_wait_file() {
  e2e_wait "the file $1" test -e "$1"
}

# Waits until FILE's stamp differs from STAMP (taken before with
# e2e_file_stamp): the file was written, replaced or made.
e2e_wait_file_changed() {
  e2e_wait "$1 to be written" e2e__file_changed "$1" "$2"
}
e2e__file_changed() { [ "$(e2e_file_stamp "$1")" != "$2" ]; }

# The editor's open menus (GTK's popup windows, which carry the program's
# name as their title), one id a line. (xdotool matches names ignoring case,
# and the main window may be titled "Orvel": the names are compared here.)
e2e_menus() {
  local w name
  name=$(basename "$ORVEL_BIN")
  for w in $(xdotool search --onlyvisible --pid "$ORVEL_PID" 2>/dev/null || true); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null || true)" != "$name" ] || echo "$w"
  done
}

# Clicks the menu bar's title at X Y and waits until its menu has opened;
# sets E2E_MENU to the menu's window. Keys and clicks for the menu can follow
# at once. A menu still closing from before is waited out first.
e2e_menu_open() {
  e2e_wait_menu_closed
  # A synced move to where the pointer already is never returns: e2e_move.
  e2e_move "$1" "$2"
  xdotool click 1
  e2e_wait "the menu at $1,$2 to open" e2e__menu_up
}
e2e__menu_up() {
  E2E_MENU=$(e2e_menus | head -n 1)
  [ -n "$E2E_MENU" ]
}

# Waits until no menu of the editor is open.
e2e_wait_menu_closed() {
  e2e_wait "the menu to close" e2e__menu_closed
}
e2e__menu_closed() { [ -z "$(e2e_menus)" ]; }

# Opens the File menu and walks DOWNS items down it (New, Open, Open Recent,
# Save, Save As, Reload Tiles, Load Tiles, Set Tile Size, Exit); KEYS...
# follow (e.g. Return, or Right Return for a submenu's first entry).
# Usage: e2e_file_menu DOWNS KEYS...
e2e_file_menu() {
  local downs=$1 keys=()
  shift
  for _ in $(seq 1 "$downs"); do keys+=(Down); done
  e2e_menu_open 18 31
  xdotool key "${keys[@]}" "$@"
}

# File > Save through the menu bar (window at its usual place), then waits for
# the "Saved" box and dismisses it. With an argument, a screenshot of that
# name is taken while the box is open. The file is written before the box
# appears; the main window is active again afterwards.
e2e_menu_save() {
  local saved
  e2e_menu_open 18 31
  e2e_move 46 130
  xdotool click 1
  saved=$(e2e_wait_window Saved)
  [ $# -gt 0 ] && e2e_shot "$1"
  e2e_activate "$saved" key Return
  e2e_wait_window_gone Saved
  e2e_activate "$ORVEL_WID"
}

# Finds the drawing area's top in screenshot $1 of a maximised editor and
# sets the positions of e2e_layout for its whole-screen layout.
e2e_map_layout() {
  local top_row
  top_row=$(python3 "$E2E_LIB_DIR/layout_check.py" top "$1") || e2e_fail "$top_row"
  e2e_layout 0 "$top_row" "$E2E_SCREEN_W" "$E2E_MARGIN"
}
# The centre of cell COL ROW of the map view or the palette, and of the tool
# bar's button slot N (0 the first), in the layout of e2e_layout; tool_mark N
# is a pixel of the square drawn behind a chosen or switched-on button.
at_map() { echo "$((map_x + $1 * S + S / 2)) $((view_y + $2 * S + S / 2))"; }
at_palette() { echo "$((palette_x + $1 * S + S / 2)) $((view_y + $2 * S + S / 2))"; }
at_tool() { echo "$((X + $1 * E2E_TOOL_SLOT_W + E2E_TOOL_SLOT_W / 2)) $((top + E2E_TOOLBAR_H / 2))"; }
tool_mark() { echo "$((X + $1 * E2E_TOOL_SLOT_W + 3)) $((top + 3))"; }
