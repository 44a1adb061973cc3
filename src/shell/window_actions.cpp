#include "shell/window_actions.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_native_dialog.h>

#include <algorithm>
#include <string>

#include "shell/menu_ids.h"
#include "shell/menu_state.h"
#include "shell/platform.h"
#include "shell/quick_reference.h"
#include "shell/render.h"
#include "shell/shell.h"
#include "shell/tilesheets.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/A_Combobox.h"
#include "ui/widgets/A_Scrollpane.h"
#include "ui/widgets/A_Splitter.h"
#include "ui/widgets/dialogs.h"
#include "view/A_Leveleditor.h"

namespace {

void start_timer(ALLEGRO_TIMER* t) {
  if (!t) return;
  if (al_get_timer_started(t)) return;
  if (al_get_timer_count(t) > 0) {
    al_resume_timer(t);
  } else {
    al_start_timer(t);
  }
}

// Whether the window's real size differs from the display's; `w` and `h`
// receive the real size. False when the real size cannot be read.
bool real_size_differs(ALLEGRO_DISPLAY* display, int* w, int* h) {
  if (!platform::real_window_size(display, w, h)) return false;
  return *w != al_get_display_width(display) || *h != al_get_display_height(display);
}

}  // namespace

void start_redraw_timer(Shell& state) {
  start_timer(state.window.timer);
  state.flags.timer_ticking = true;
}

void stop_redraw_timer(Shell& state) {
  if (state.window.timer) al_stop_timer(state.window.timer);
  state.flags.timer_ticking = false;
}

void sync_margins(Shell& state) {
  if (!state.window.display) return;
  const bool maximized = platform::is_maximized(state.window.display);
  if (maximized == state.window.window_maximized) return;
  state.window.window_maximized = maximized;
  apply_margins(state, maximized);
}

void apply_margins(Shell& state, bool maximized) {
  const ShellWidgets& w = state.widgets;
  if (!w.buffer1) return;
  const int m = maximized ? 5 : 0;
  w.buffer1->setSplitSize(m, -1);
  w.buffer3->setSplitSize(m, -1);
  w.buffer5->setSplitSize(m, -1);
  w.buffer2->setSplitSize(-1, m);
  w.buffer4->setSplitSize(-1, m);
  w.buffer6->setSplitSize(-1, m);
  // The layout of the last resize was made with the old margins.
  state.flags.resize = true;
}

void toggleCheckboxes(ALLEGRO_MENU* menu, int scale) {
  if (!menu) return;
  for (int n = 1; n <= 10; n++) {
    al_set_menu_item_flags(menu, SCALE_1_ID + n - 1,
                           n == scale ? ALLEGRO_MENU_ITEM_CHECKBOX | ALLEGRO_MENU_ITEM_CHECKED
                                      : ALLEGRO_MENU_ITEM_CHECKBOX);
  }
}

void watch_maximize(ShellWindow& window) { window.maximize_watch_until = al_get_time() + 3.0; }

void draw_at_settled_size(Shell& state, double seconds) {
  ALLEGRO_DISPLAY* const display = state.window.display;
  if (!display) return;
  if (state.window.maximize_watch_until > 0) {
    const double until = std::min(al_get_time() + seconds, state.window.maximize_watch_until);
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
  }
  // The frame takes the size the window has now (see draw).
  state.flags.size_may_differ = true;
  draw(state, false);
}

bool adopt_real_window_size(Shell& state) {
  if (!state.window.display) return false;
  int w = 0, h = 0;
  if (!real_size_differs(state.window.display, &w, &h)) return false;
  // Acknowledging reads the window's real size into the display.
  al_acknowledge_resize(state.window.display);
  state.flags.resize = true;
  choose_help_font(state.window, state.art);
  return true;
}

void apply_scale(Shell& state, int n) {
  state.view.scale = n;
  state.window.last_scale = n;
  if (state.widgets.levelEditor) state.widgets.levelEditor->resizeScrollpane();
  update_palette_scroll_size(state.widgets);
  toggleCheckboxes(state.menus.menu, n);
}

bool confirm_exit(A_Leveleditor* map) {
  if (!map || !map->document().getChanged()) return true;
  int answer = dialogs::message_box("Confirm Exit", "The map has changed!", "Really exit?",
                                    ALLEGRO_MESSAGEBOX_YES_NO);
  return answer == 1;
}

void refresh_after_new_map(Shell& state) {
  follow_map_sheets(state);
  setTitle(state);
  const ShellWidgets& w = state.widgets;
  A_Leveleditor* const map = w.levelEditor;
  if (!map) return;
  map->document().drawSolids().assign((size_t)map->document().getNumLayers(), true);
  if (state.view.layerCombo) {
    state.view.layerCombo->setValues(map->document().layerTitles());
    state.view.layerCombo->setSelected(map->document().getCurrentLayer());
  }
  map->resizeScrollpane();
  map->document().layer_menu_items();
  if (w.levelScrollpane) w.levelScrollpane->scrollBy(-1000000, -1000000);
}

void setTitle(const Shell& state) {
  if (!state.window.display) return;
  A_Leveleditor* map = state.widgets.levelEditor;
  std::string name = map ? map->document().getOperatingFilename() : std::string();
  std::string title = name.empty() ? "Orvel" : "Orvel - " + name;
  // A recovered map has never been saved: the title says so until it is.
  if (state.recovery.recovered)
    title =
        "Orvel - " + (name.empty() ? std::string("a new map") : name) + " (recovered, not saved)";
  al_set_window_title(state.window.display, title.c_str());
}

void draw(Shell& state, bool black) {
  // The frame is laid out for the size the window has now, whether or not
  // the resize event has been handled yet: the event can come late, or not
  // at all, and Allegro's own resize call waits a second for a size change
  // that has already happened.
  const bool new_size = state.flags.size_may_differ && adopt_real_window_size(state);
  state.flags.size_may_differ = false;
  if (new_size) sync_margins(state);
  if (state.flags.resize) {
    loom::resize(nullptr);
    state.flags.resize = false;
  }
  // The GL surface follows a new size only after a flip: the first frame at
  // it is drawn twice, so that the one left on the screen fills the window.
  for (int pass = new_size ? 2 : 1; pass > 0; pass--) {
    al_clear_to_color(al_map_rgb(255, 255, 255));
    if (black) al_clear_to_color(al_map_rgb(0, 0, 0));
    loom::draw();
    al_flip_display();
  }
}

void choose_help_font(const ShellWindow& window, ShellArt& art) {
  if (!window.display) return;
  art.help_font = help_font_for(art, al_get_display_width(window.display),
                                al_get_display_height(window.display));
}
