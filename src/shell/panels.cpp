/*
 * Opens, feeds and closes the two floating input panels and carries out what they confirm.
 * host_panel wraps a panel in a host widget with a title bar and splitter, and remove_panel takes
 * the same set apart; the pointers live in the shell's InputPanels, where a non-null dummy means
 * the panel is open. The event functions test these pointers to decide whether an event closes a
 * panel or belongs to it. Confirming a panel calls back into new_map_real or apply_tile_size.
 */
#include "shell/panels.h"

#include <allegro5/allegro_native_dialog.h>

#include "shell/quick_reference.h"
#include "shell/shell.h"
#include "shell/tilesheets.h"
#include "shell/window_actions.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/A_Scrollpane.h"
#include "ui/widgets/A_Splitter.h"
#include "ui/widgets/A_Titlebar.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/size_panels.h"
#include "view/A_Leveleditor.h"
#include "view/A_Tileselector.h"

namespace {

const int TITLE_BAR_HEIGHT = 28;

// Puts a panel into a host at the floating-panel position, under a title
// bar, on top of the window.
void host_panel(ALLEGRO_DISPLAY* display, InputGetter* panel, const char* title,
                InputGetterDummy** dummy, A_Splitter** splitter, A_Titlebar** titlebar) {
  *splitter = new A_Splitter(0);
  *dummy = new InputGetterDummy();
  const int w = panel->getWidth(), h = panel->getHeight();
  (*dummy)->setSize(w, h);
  int px = 0, py = 0;
  floating_panel_position(display, w, h, &px, &py);
  (*dummy)->setPosition(px, py);
  *titlebar = new A_Titlebar(panel, title, al_map_rgb(0, 0, 0), 1);
  (*splitter)->addToFirstPane(*titlebar);
  (*splitter)->addToSecondPane(panel);
  // With no parent set, the host becomes a top-level widget, which take_event relies on when it
  // looks up the owner of a press. The splitter then goes in as the host's child.
  loom::setNewWidgetParent(nullptr);
  loom::addWidget(*dummy);
  loom::setNewWidgetParent(*dummy);
  loom::addWidget(*splitter);
  // Reset so that widgets added later elsewhere do not end up inside this panel.
  loom::setNewWidgetParent(nullptr);
  (*splitter)->setSplitSize(TITLE_BAR_HEIGHT, -1);
  loom::resize(nullptr);
}

// Takes a panel off the window and deletes it with its host, title bar and
// splitter (whose two panes the toolkit no longer lists either).
template <typename Panel>
void remove_panel(InputGetterDummy** dummy, A_Splitter** splitter, A_Titlebar** titlebar,
                  Panel** content) {
  // A null host means the panel is not open, so callers need not check first.
  if (!*dummy) return;
  (*dummy)->remove();
  delete *titlebar;
  delete *content;
  if (*splitter) {
    // The panes can be reached only through the splitter, so they are deleted before it.
    delete (*splitter)->getFirstPane();
    delete (*splitter)->getSecondPane();
    delete *splitter;
  }
  delete *dummy;
  *dummy = nullptr;
  *splitter = nullptr;
  *titlebar = nullptr;
  *content = nullptr;
}

bool take_event(ALLEGRO_EVENT& event, InputGetterDummy* dummy, InputGetter* content) {
  if (!dummy) return false;
  // Only a button press whose top-level widget is this host goes to the toolkit; a press beside
  // the panel does not, so the widgets behind it do not react.
  if (event.type == ALLEGRO_EVENT_MOUSE_BUTTON_DOWN &&
      loom::determineTopLevelOwner(event.mouse.x, event.mouse.y) == dummy) {
    loom::handleEvent(&event);
  }
  // The toolkit's handling may have closed nothing yet (closes are queued),
  // so the panel is still there.
  if (content) content->handle_event(&event);
  // True for every kind of event while the panel is open, whether or not the panel made use of it.
  return true;
}

}  // namespace

// In an 800 x 600 window a 200 x 100 panel goes to x = 400 - 100 = 300 and y = 0.75 * (300 - 50),
// cut to 187. Without a display x is -100 and y is held at 0.
void floating_panel_position(ALLEGRO_DISPLAY* display, int w, int h, int* x, int* y) {
  const int dw = display ? al_get_display_width(display) : 0;
  const int dh = display ? al_get_display_height(display) : 0;
  floating_panel_position(w, h, dw, dh, x, y);
}

void add_tile_size_getter(Shell& state) {
  InputPanels& p = state.panels;
  if (p.tileSizeGetterDummy) return;
  // The callback keeps a reference to `state`, which must therefore outlive the panel.
  p.tileSizeGetterContent = new TileSizeGetter(
      state.art.font, state.view.tileSize(), [&state](int size) { apply_tile_size(state, size); });
  host_panel(state.window.display, p.tileSizeGetterContent, "Set Tile Size", &p.tileSizeGetterDummy,
             &p.tileSizeGetterSplitter, &p.tileSizeGetterTitlebar);
}

void add_level_size_getter(Shell& state) {
  InputPanels& p = state.panels;
  if (p.levelSizeGetterDummy) return;
  p.levelSizeGetterContent =
      new LevelSizeGetter(state.art.font, state.view.documentSettings.newMapSize,
                          [&state](int width, int height) { new_map_real(state, width, height); });
  host_panel(state.window.display, p.levelSizeGetterContent, "New Map", &p.levelSizeGetterDummy,
             &p.levelSizeGetterSplitter, &p.levelSizeGetterTitlebar);
}

// Each call also nulls its panel's pointers, which is what lets the add functions open that panel
// again.
void maybe_remove_input_getters(InputPanels& p) {
  remove_panel(&p.tileSizeGetterDummy, &p.tileSizeGetterSplitter, &p.tileSizeGetterTitlebar,
               &p.tileSizeGetterContent);
  remove_panel(&p.levelSizeGetterDummy, &p.levelSizeGetterSplitter, &p.levelSizeGetterTitlebar,
               &p.levelSizeGetterContent);
}

void new_map(Shell& state) {
  A_Leveleditor* const map = state.widgets.levelEditor;
  if (map && map->document().getChanged()) {
    const int answer = dialogs::message_box("Warning", "The map has changed!",
                                            "Really create a new map?", ALLEGRO_MESSAGEBOX_YES_NO);
    // Any answer but 1, the Yes button, leaves the map alone, and so does closing the box.
    if (answer != 1) return;
  }
  add_level_size_getter(state);
}

// Does not ask about unsaved changes; new_map has done that before the panel opened.
void new_map_real(Shell& state, int width, int height) {
  A_Leveleditor* const map = state.widgets.levelEditor;
  if (!map) return;
  map->document().new_level(width, height);
  refresh_after_new_map(state);
}

void apply_tile_size(Shell& state, int tileSize) {
  // The size must be set before tile_size_changed runs, as that call gets only `state` and no
  // size.
  state.view.setTileSize(tileSize);
  tile_size_changed(state);
  const ShellWidgets& w = state.widgets;
  // The offset is far larger than the distance to the corner, so the current scroll position need
  // not be known.
  if (w.levelScrollpane) w.levelScrollpane->scrollBy(-1000000, -1000000);
  if (w.tileSelector) w.tileSelector->setSelected(0, 0, 1, 1);
  // Read back from the view instead of taken from the parameter, so both settings hold the size
  // the view actually has.
  state.view.documentSettings.fixedTileSize = state.sheets.save_tile_size = state.view.tileSize();
}

bool input_panel_close_event(InputPanels& p, const ALLEGRO_EVENT& event) {
  if (event.type != LOOM_EVENT_TYPE || event.user.data1 != loom::LOOM_EVENT_OBJECT) return false;
  void* const named = (void*)event.user.data2;
  // Pointers of closed panels are null, so a null name would match them below and count as a close
  // request.
  if (!named) return false;
  if (named == p.tileSizeGetterTitlebar || named == p.tileSizeGetterContent ||
      named == p.levelSizeGetterTitlebar || named == p.levelSizeGetterContent) {
    // Closes both panels if both are open, whichever one the event names.
    maybe_remove_input_getters(p);
    return true;
  }
  return false;
}

bool input_panel_takes_event(InputPanels& p, ALLEGRO_EVENT& event) {
  // With both panels open, the tile-size panel takes the events and the new-map panel gets none
  // until it is closed.
  if (take_event(event, p.tileSizeGetterDummy, p.tileSizeGetterContent)) return true;
  return take_event(event, p.levelSizeGetterDummy, p.levelSizeGetterContent);
}
