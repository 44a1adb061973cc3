#include "shell/event_loop.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_native_dialog.h>

#include <algorithm>
#include <string>

#include "document/tool.h"
#include "shell/menu_state.h"
#include "shell/menus.h"
#include "shell/panels.h"
#include "shell/platform.h"
#include "shell/quick_reference.h"
#include "shell/recovery.h"
#include "shell/render.h"
#include "shell/shell.h"
#include "shell/shortcuts.h"
#include "shell/status_line.h"
#include "shell/window_actions.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/A_Combobox.h"
#include "ui/widgets/A_Frame.h"
#include "ui/widgets/A_Scrollpane.h"
#include "ui/widgets/A_Toolbar.h"
#include "ui/widgets/dialogs.h"
#include "view/A_Leveleditor.h"
#include "view/A_Tileselector.h"
#include "view/sheets.h"

namespace {

void handle_display_resize(Shell& state, ALLEGRO_EVENT& event) {
  al_acknowledge_resize(event.display.source);
  ALLEGRO_DISPLAY* const display = state.window.display;
  int w = al_get_display_width(display);
  int h = al_get_display_height(display);
  // The window cannot be constrained through the toolkit Allegro sits on, so
  // the minimum size is enforced here.
  if (w < MIN_WINDOW_W || h < MIN_WINDOW_H) {
    al_resize_display(display, std::max(w, MIN_WINDOW_W), std::max(h, MIN_WINDOW_H));
  }
  state.flags.resize = true;
  sync_margins(state);
  draw(state, false);
  choose_help_font(state.window, state.art);
}

// Whether the window can have a new size by the time `type` arrives: any
// event but the pointer's, the keyboard's and the timers' (a resize, an
// expose, a switch, a menu pick, the toolkit's own events).
bool may_come_with_a_new_size(ALLEGRO_EVENT_TYPE type) {
  switch (type) {
    case ALLEGRO_EVENT_MOUSE_AXES:
    case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN:
    case ALLEGRO_EVENT_MOUSE_BUTTON_UP:
    case ALLEGRO_EVENT_MOUSE_WARPED:
    case ALLEGRO_EVENT_MOUSE_ENTER_DISPLAY:
    case ALLEGRO_EVENT_MOUSE_LEAVE_DISPLAY:
    case ALLEGRO_EVENT_KEY_DOWN:
    case ALLEGRO_EVENT_KEY_CHAR:
    case ALLEGRO_EVENT_KEY_UP:
    case ALLEGRO_EVENT_TIMER:
      return false;
    default:
      return true;
  }
}

void track_pointer(Shell& state, const ALLEGRO_EVENT& event) {
  ShellFlags& f = state.flags;
  ViewContext& v = state.view;
  const ShellWidgets& w = state.widgets;
  v.mouse_x = v.mouse_y = f.levelX = f.levelY = -1;
  if (!w.levelEditor || !w.levelScrollpane) return;
  if (!loom::pointOnWidget(w.levelEditor, event.mouse.x, event.mouse.y)) return;
  int ax = 0, ay = 0;
  loom::determineAbsolutePosition(w.levelScrollpane, &ax, &ay);
  v.mouse_x = event.mouse.x + w.levelScrollpane->getOffsetX() - ax;
  v.mouse_y = event.mouse.y + w.levelScrollpane->getOffsetY() - ay;
  const int t = v.tileSize();
  f.levelX = ((v.mouse_x - v.mouse_x % t) + t / 2) / t;
  f.levelY = ((v.mouse_y - v.mouse_y % t) + t / 2) / t;
}

// The palette's selection becomes the map view's current tile and sheet.
// Reports the selection's top-left tile and its number (0 without a sheet)
// for the status line.
void feed_current_tile(const ShellWidgets& w, const ViewContext& view, int* tx, int* ty,
                       int* number) {
  *tx = *ty = *number = 0;
  if (!w.tileSelector || !w.levelEditor) return;
  w.tileSelector->getSelected(tx, ty, nullptr, nullptr);
  if (view.tileSheets.empty() || view.tileSize() < 1) return;
  MapDocument& doc = w.levelEditor->document();
  const int sheet = w.sheetCombo ? w.sheetCombo->getSelected() : 0;
  *number = *ty * doc.sheetColumns(sheet) + *tx;
  doc.setTile(*number);
  doc.setSheet(sheet);
}

// After a right-button pick the sheet drop-down shows the picked tile's
// sheet, so that the palette and the map view's sheet agree with it.
void show_picked_sheet(const ShellWidgets& w) {
  if (!w.levelEditor) return;
  const int sheet = w.levelEditor->document().takePickedSheet();
  if (w.sheetCombo && sheet >= 0 && sheet < w.sheetCombo->getSize())
    w.sheetCombo->setSelected(sheet);
}

}  // namespace

bool drop_input_made_behind_dialog(ALLEGRO_MENU* menu, const ALLEGRO_EVENT& event) {
  switch (event.type) {
    case ALLEGRO_EVENT_MENU_CLICK:
    case ALLEGRO_EVENT_DISPLAY_CLOSE:
    case ALLEGRO_EVENT_KEY_DOWN:
    case ALLEGRO_EVENT_KEY_CHAR:
    case ALLEGRO_EVENT_KEY_UP:
    case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN:
    case ALLEGRO_EVENT_MOUSE_AXES:
      break;
    default:
      return false;
  }
  if (!dialogs::open_at(event.any.timestamp)) return false;
  if (event.type == ALLEGRO_EVENT_MENU_CLICK) take_back_pick(menu, (int)event.user.data1);
  return true;
}

void run_event_loop(Shell& state) {
  ShellWidgets& w = state.widgets;
  const QuickReferencePanel& quickRef = state.quickRef;
  bool selection_present = false;
  while (true) {
    bool rebuild_quick_reference = false;
    // Loop top: reached only after a redraw.
    selection_present = w.levelEditor && (w.levelEditor->document().is_marquee_marked() ||
                                          w.levelEditor->document().is_marquee_floating());
    if (selection_present != state.flags.marquee_marked) {
      state.flags.marquee_marked = selection_present;
      if (selection_present) {
        start_redraw_timer(state);
      } else {
        stop_redraw_timer(state);
      }
    }
    if (state.menus.menu_item_timer_ticking) apply_menu_item_changes(state.menus);

    do {
      bool skip_toolkit = false;
      ALLEGRO_EVENT event;
      // Before every wait, whatever way the last turn ended: the recovery
      // file follows the edits it made.
      recovery_tick(state);
      al_wait_for_event(state.window.queue, &event);
      if (drop_input_made_behind_dialog(state.menus.menu, event)) continue;
      if (may_come_with_a_new_size(event.type)) state.flags.size_may_differ = true;

      // The tool bar drops its hover state once the pointer leaves the
      // client area through its top edge, where it hears no move. Asked only
      // while a button is hovered, as it costs a round trip to the X server.
      if (w.toolbar && w.toolbar->getHoverIndex() >= 0 && state.window.display &&
          platform::pointer_above_client(state.window.display)) {
        w.toolbar->mouseMove(loom::MouseEvent(-1, -1, -1, -1));
      }

      if (event.type == ALLEGRO_EVENT_MOUSE_AXES) {
        state.flags.timer_end_time = al_get_time() + 5.0;
        if (!state.flags.timer_ticking) start_redraw_timer(state);
      }
      if (!selection_present && state.flags.timer_ticking &&
          al_get_time() > state.flags.timer_end_time) {
        stop_redraw_timer(state);
      }

      switch (event.type) {
        case ALLEGRO_EVENT_DISPLAY_RESIZE:
          maybe_remove_input_getters(state.panels);
          handle_display_resize(state, event);
          // The panel is built again, centred and in the new help font, in
          // the turn that handles its close.
          if (quickRef.quickRefFrame) {
            pushEvent(loom::LOOM_EVENT_OBJECT, quickRef.quickRefTitlebar);
            rebuild_quick_reference = true;
          }
          break;
        case ALLEGRO_EVENT_DISPLAY_CLOSE:
          maybe_remove_input_getters(state.panels);
          if (confirm_exit(w.levelEditor)) return;
          break;
        case ALLEGRO_EVENT_MENU_CLICK:
          maybe_remove_input_getters(state.panels);
          if (run_menu_command(state, (int)event.user.data1)) return;
          break;
        case ALLEGRO_EVENT_DISPLAY_SWITCH_IN:
          loom::clearKeyState();
          break;
        default:
          if (event.type == LOOM_EVENT_TYPE) {
            if (event.user.data1 == loom::LOOM_EVENT_OBJECT && quickRef.quickRefTitlebar &&
                (void*)event.user.data2 == (void*)quickRef.quickRefTitlebar) {
              close_help(state.quickRef, state.menus);
            } else {
              input_panel_close_event(state.panels, event);
            }
            break;
          }
          // An open input panel is modal: it takes the event and nothing
          // else in the window sees it.
          if (input_panel_takes_event(state.panels, event)) {
            skip_toolkit = true;
            break;
          }
          if (event.type == ALLEGRO_EVENT_KEY_DOWN || event.type == ALLEGRO_EVENT_KEY_UP ||
              event.type == ALLEGRO_EVENT_KEY_CHAR) {
            const Shortcut shortcut = global_shortcut(state, event);
            if (shortcut == Shortcut::drop) continue;
            if (shortcut == Shortcut::quit) return;
          } else if (event.type == ALLEGRO_EVENT_MOUSE_AXES ||
                     event.type == ALLEGRO_EVENT_MOUSE_WARPED) {
            track_pointer(state, event);
          }
          break;
      }

      // Tail of the turn.
      if (quickRef.quickRefFrame) quickRef.quickRefFrame->raise();
      if (w.levelEditor && w.levelEditor->document().getToolNum() == TOOL_LAYER_MOVER &&
          state.view.layerCombo) {
        w.levelEditor->document().setMoverDestLayer(state.view.layerCombo->getSelected());
      }
      int tileX = 0, tileY = 0, tileNumber = 0;
      feed_current_tile(w, state.view, &tileX, &tileY, &tileNumber);
      // A map's own sheets each have their own grid: the palette takes the
      // size of the one chosen.
      if (w.sheetCombo && w.sheetCombo->getSelected() != state.sheets.paletteSheet) {
        state.sheets.paletteSheet = w.sheetCombo->getSelected();
        update_palette_scroll_size(w);
      }
      // A click outside the quick reference closes it and does nothing else.
      if (event.type == ALLEGRO_EVENT_MOUSE_BUTTON_DOWN && quickRef.quickRefFrame &&
          loom::determineTopLevelOwner(event.mouse.x, event.mouse.y) != quickRef.quickRefFrame) {
        pushEvent(loom::LOOM_EVENT_OBJECT, quickRef.quickRefTitlebar);
        skip_toolkit = true;
      }
      if (!skip_toolkit) loom::handleEvent(&event);
      show_picked_sheet(w);
      if (rebuild_quick_reference) add_help(state);
      update_status_line(state, tileX, tileY, tileNumber, loom::lastModifiers());

      if (event.type == ALLEGRO_EVENT_DISPLAY_RESIZE || event.type == ALLEGRO_EVENT_TIMER) {
        sync_margins(state);
      }
    } while (!al_is_event_queue_empty(state.window.queue));

    // The edits of this turn go to the recovery file before the frame is
    // drawn, not after.
    recovery_tick(state);
    draw(state, false);
  }
}
