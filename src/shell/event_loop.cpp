#include "shell/event_loop.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_native_dialog.h>

#include <algorithm>
#include <string>

#include "shell/main_window.h"
#include "shell/menus.h"
#include "shell/panels.h"
#include "shell/platform.h"
#include "shell/quick_reference.h"
#include "shell/render.h"
#include "shell/shell.h"
#include "shell/shortcuts.h"
#include "shell/status_line.h"
#include "ui/loom/general.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/A_Combobox.h"
#include "ui/widgets/A_Frame.h"
#include "ui/widgets/A_Scrollpane.h"
#include "ui/widgets/A_Toolbar.h"
#include "ui/widgets/dialogs.h"
#include "view/A_Leveleditor.h"
#include "view/A_Tileselector.h"
#include "view/menu_state.h"
#include "view/sheets.h"
#include "view/tool.h"

namespace {

// Until this time the loop compares the window's real size with the
// display's, because a maximise may never produce a resize event.
double maximize_watch_until = 0;

void start_timer(ALLEGRO_TIMER* t) {
  if (!t) return;
  if (al_get_timer_started(t)) return;
  if (al_get_timer_count(t) > 0) {
    al_resume_timer(t);
  } else {
    al_start_timer(t);
  }
}

void start_redraw_timer() {
  start_timer(timer);
  timer_ticking = true;
}

void stop_redraw_timer() {
  if (timer) al_stop_timer(timer);
  timer_ticking = false;
}

// Keeps the margins in step with the window's maximised state, which is
// read from the window manager and only changes together with the window
// size. apply_margins asks for a new layout.
void sync_margins() {
  if (!display) return;
  const bool maximized = platform::is_maximized(display);
  if (maximized == window_maximized) return;
  window_maximized = maximized;
  apply_margins(maximized);
}

void handle_display_resize(ALLEGRO_EVENT& event) {
  al_acknowledge_resize(event.display.source);
  int w = al_get_display_width(display);
  int h = al_get_display_height(display);
  // The window cannot be constrained through the toolkit Allegro sits on, so
  // the minimum size is enforced here.
  if (w < MIN_WINDOW_W || h < MIN_WINDOW_H) {
    al_resize_display(display, std::max(w, MIN_WINDOW_W), std::max(h, MIN_WINDOW_H));
  }
  resize = true;
  sync_margins();
  draw(false);
  choose_help_font();
}

// Whether the window's real size differs from the display's; `w` and `h`
// receive the real size. False when the real size cannot be read.
bool real_size_differs(int* w, int* h) {
  if (!platform::real_window_size(display, w, h)) return false;
  return *w != al_get_display_width(display) || *h != al_get_display_height(display);
}

// When the window manager grew the window without a resize event reaching
// Allegro, catch up with the real size.
void check_real_window_size() {
  if (maximize_watch_until <= 0) return;
  if (al_get_time() > maximize_watch_until) {
    maximize_watch_until = 0;
    return;
  }
  int w = 0, h = 0;
  if (real_size_differs(&w, &h)) {
    al_resize_display(display, w, h);
    resize = true;
  }
}

void track_pointer(const ALLEGRO_EVENT& event) {
  mouse_x = mouse_y = levelX = levelY = -1;
  if (!levelEditor || !levelScrollpane) return;
  if (!loom::pointOnWidget(levelEditor, event.mouse.x, event.mouse.y)) return;
  int ax = 0, ay = 0;
  loom::determineAbsolutePosition(levelScrollpane, &ax, &ay);
  mouse_x = event.mouse.x + levelScrollpane->getOffsetX() - ax;
  mouse_y = event.mouse.y + levelScrollpane->getOffsetY() - ay;
  const int t = General::tileSize;
  levelX = ((mouse_x - mouse_x % t) + t / 2) / t;
  levelY = ((mouse_y - mouse_y % t) + t / 2) / t;
}

// The palette's selection becomes the map view's current tile and sheet.
// Reports the selection's top-left tile and its number (0 without a sheet)
// for the status line.
void feed_current_tile(int* tx, int* ty, int* number) {
  *tx = *ty = *number = 0;
  if (!tileSelector || !levelEditor) return;
  tileSelector->getSelected(tx, ty, nullptr, nullptr);
  if (tileSheets.empty() || General::tileSize < 1) return;
  *number = *ty * sheet0TilesPerRow() + *tx;
  levelEditor->setTile(*number);
  levelEditor->setSheet(sheetCombo ? sheetCombo->getSelected() : 0);
}

// After a right-button pick the sheet drop-down shows the picked tile's
// sheet, so that the palette and the map view's sheet agree with it.
void show_picked_sheet() {
  if (!levelEditor) return;
  const int sheet = levelEditor->takePickedSheet();
  if (sheetCombo && sheet >= 0 && sheet < sheetCombo->getSize()) sheetCombo->setSelected(sheet);
}

}  // namespace

bool drop_input_made_behind_dialog(const ALLEGRO_EVENT& event) {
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
  if (event.type == ALLEGRO_EVENT_MENU_CLICK) take_back_pick((int)event.user.data1);
  return true;
}

void watch_maximize() {
  maximize_watch_until = al_get_time() + 3.0;
  timer_end_time = std::max(timer_end_time, maximize_watch_until);
  start_redraw_timer();
}

void draw_at_settled_size(double seconds) {
  if (!display) return;
  if (maximize_watch_until > 0) {
    const double until = std::min(al_get_time() + seconds, maximize_watch_until);
    // The window manager marks the window maximised and then grows it, and
    // the toolkit under Allegro passes through other sizes on the way (the
    // menu bar's): wait for the mark and a real size that held still for a
    // few polls.
    int w = 0, h = 0, last_w = -1, last_h = -1, still = 0;
    while (al_get_time() < until && platform::real_window_size(display, &w, &h)) {
      still = (w == last_w && h == last_h) ? still + 1 : 0;
      last_w = w;
      last_h = h;
      if (still >= 3 && platform::is_maximized(display)) break;
      al_rest(0.01);
    }
    // The resize event may still be on its way (or never come): take the
    // real size now. The GL surface follows the new size only after a flip,
    // so the first frame at it is drawn twice.
    if (adopt_real_window_size()) {
      sync_margins();
      draw(false);
    }
  }
  draw(false);
}

bool adopt_real_window_size() {
  if (!display) return false;
  int w = 0, h = 0;
  if (!real_size_differs(&w, &h)) return false;
  // Acknowledging reads the window's real size into the display.
  al_acknowledge_resize(display);
  resize = true;
  choose_help_font();
  return true;
}

void apply_scale(int n) {
  General::scale = n;
  last_scale = n;
  if (levelEditor) levelEditor->resizeScrollpane();
  update_palette_scroll_size();
  toggleCheckboxes(n);
}

bool confirm_exit() {
  if (!levelEditor || !levelEditor->getChanged()) return true;
  int answer = dialogs::message_box("Confirm Exit", "The map has changed!", "Really exit?",
                                    ALLEGRO_MESSAGEBOX_YES_NO);
  return answer == 1;
}

void refresh_after_new_map() {
  setTitle();
  if (!levelEditor) return;
  draw_solids.assign((size_t)levelEditor->getNumLayers(), true);
  if (layerCombo) {
    layerCombo->setNumItems(levelEditor->getNumLayers());
    layerCombo->setSelected(levelEditor->getLayer());
  }
  levelEditor->resizeScrollpane();
  levelEditor->layer_menu_items();
  if (levelScrollpane) levelScrollpane->scrollBy(-1000000, -1000000);
}

void setTitle() {
  if (!display) return;
  std::string name = levelEditor ? levelEditor->getOperatingFilename() : std::string();
  std::string title = name.empty() ? "Orvel" : "Orvel - " + name;
  al_set_window_title(display, title.c_str());
}

void draw(bool black) {
  if (resize) {
    loom::resize(nullptr);
    resize = false;
  }
  al_clear_to_color(al_map_rgb(255, 255, 255));
  if (black) al_clear_to_color(al_map_rgb(0, 0, 0));
  loom::draw();
  al_flip_display();
}

void run_event_loop() {
  bool selection_present = false;
  while (true) {
    bool rebuild_quick_reference = false;
    // Loop top: reached only after a redraw.
    selection_present =
        levelEditor && (levelEditor->is_marquee_marked() || levelEditor->is_marquee_floating());
    if (selection_present != marquee_marked) {
      marquee_marked = selection_present;
      if (selection_present) {
        start_redraw_timer();
      } else {
        stop_redraw_timer();
      }
    }
    if (menu_item_timer_ticking) apply_menu_item_changes();

    do {
      bool skip_toolkit = false;
      ALLEGRO_EVENT event;
      al_wait_for_event(queue, &event);
      if (drop_input_made_behind_dialog(event)) continue;

      // The tool bar drops its hover state once the pointer leaves the
      // client area through its top edge, where it hears no move. Asked only
      // while a button is hovered, as it costs a round trip to the X server.
      if (toolbar && toolbar->getHoverIndex() >= 0 && display &&
          platform::pointer_above_client(display)) {
        toolbar->mouseMove(loom::MouseEvent(-1, -1, -1, -1));
      }

      if (event.type == ALLEGRO_EVENT_MOUSE_AXES) {
        timer_end_time = al_get_time() + 5.0;
        if (!timer_ticking) start_redraw_timer();
      }
      check_real_window_size();
      if (!selection_present && timer_ticking && al_get_time() > timer_end_time) {
        stop_redraw_timer();
      }

      switch (event.type) {
        case ALLEGRO_EVENT_DISPLAY_RESIZE:
          maybe_remove_input_getters();
          handle_display_resize(event);
          // The panel is built again, centred and in the new help font, in
          // the turn that handles its close.
          if (quickRefFrame) {
            pushEvent(loom::LOOM_EVENT_OBJECT, quickRefTitlebar);
            rebuild_quick_reference = true;
          }
          break;
        case ALLEGRO_EVENT_DISPLAY_CLOSE:
          maybe_remove_input_getters();
          if (confirm_exit()) return;
          break;
        case ALLEGRO_EVENT_MENU_CLICK:
          maybe_remove_input_getters();
          if (run_menu_command((int)event.user.data1)) return;
          break;
        case ALLEGRO_EVENT_DISPLAY_SWITCH_IN:
          loom::clearKeyState();
          break;
        default:
          if (event.type == LOOM_EVENT_TYPE) {
            if (event.user.data1 == loom::LOOM_EVENT_OBJECT && quickRefTitlebar &&
                (void*)event.user.data2 == (void*)quickRefTitlebar) {
              close_help();
            } else {
              input_panel_close_event(event);
            }
            break;
          }
          // An open input panel is modal: it takes the event and nothing
          // else in the window sees it.
          if (input_panel_takes_event(event)) {
            skip_toolkit = true;
            break;
          }
          if (event.type == ALLEGRO_EVENT_KEY_DOWN || event.type == ALLEGRO_EVENT_KEY_UP ||
              event.type == ALLEGRO_EVENT_KEY_CHAR) {
            if (global_shortcut(event) == Shortcut::drop) continue;
          } else if (event.type == ALLEGRO_EVENT_MOUSE_AXES ||
                     event.type == ALLEGRO_EVENT_MOUSE_WARPED) {
            track_pointer(event);
          }
          break;
      }

      // Tail of the turn.
      if (quickRefFrame) quickRefFrame->raise();
      if (levelEditor && levelEditor->getToolNum() == TOOL_LAYER_MOVER && layerCombo) {
        levelEditor->setMoverDestLayer(layerCombo->getSelected());
      }
      int tileX = 0, tileY = 0, tileNumber = 0;
      feed_current_tile(&tileX, &tileY, &tileNumber);
      // A click outside the quick reference closes it and does nothing else.
      if (event.type == ALLEGRO_EVENT_MOUSE_BUTTON_DOWN && quickRefFrame &&
          loom::determineTopLevelOwner(event.mouse.x, event.mouse.y) != quickRefFrame) {
        pushEvent(loom::LOOM_EVENT_OBJECT, quickRefTitlebar);
        skip_toolkit = true;
      }
      if (!skip_toolkit) loom::handleEvent(&event);
      show_picked_sheet();
      if (rebuild_quick_reference) add_help();
      update_status_line(tileX, tileY, tileNumber, loom::lastModifiers());

      if (event.type == ALLEGRO_EVENT_DISPLAY_RESIZE || event.type == ALLEGRO_EVENT_TIMER) {
        sync_margins();
      }
    } while (!al_is_event_queue_empty(queue));

    draw(false);
  }
}

void choose_help_font() {
  if (!display) return;
  help_font = help_font_for(al_get_display_width(display), al_get_display_height(display));
}
