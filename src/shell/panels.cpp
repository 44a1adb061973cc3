#include "shell/panels.h"

#include <allegro5/allegro_native_dialog.h>

#include "shell/event_loop.h"
#include "shell/shell.h"
#include "shell/tilesheets.h"
#include "ui/loom/general.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/A_Scrollpane.h"
#include "ui/widgets/A_Splitter.h"
#include "ui/widgets/A_Titlebar.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/size_panels.h"
#include "view/A_Leveleditor.h"
#include "view/A_Tileselector.h"

InputGetterDummy* tileSizeGetterDummy = nullptr;
InputGetterDummy* levelSizeGetterDummy = nullptr;
TileSizeGetter* tileSizeGetterContent = nullptr;
LevelSizeGetter* levelSizeGetterContent = nullptr;
A_Titlebar* tileSizeGetterTitlebar = nullptr;
A_Titlebar* levelSizeGetterTitlebar = nullptr;

namespace {

const int TITLE_BAR_HEIGHT = 28;

// The splitters holding each open panel's title bar and body.
A_Splitter* tileSizeGetterSplitter = nullptr;
A_Splitter* levelSizeGetterSplitter = nullptr;

// Puts a panel into a host at the floating-panel position, under a title
// bar, on top of the window.
void host_panel(InputGetter* panel, const char* title, InputGetterDummy** dummy,
                A_Splitter** splitter, A_Titlebar** titlebar) {
  *splitter = new A_Splitter(0);
  *dummy = new InputGetterDummy();
  const int w = panel->getWidth(), h = panel->getHeight();
  (*dummy)->setSize(w, h);
  int px = 0, py = 0;
  floating_panel_position(w, h, &px, &py);
  (*dummy)->setPosition(px, py);
  *titlebar = new A_Titlebar(panel, title, al_map_rgb(0, 0, 0), 1);
  (*splitter)->addToFirstPane(*titlebar);
  (*splitter)->addToSecondPane(panel);
  loom::setNewWidgetParent(nullptr);
  loom::addWidget(*dummy);
  loom::setNewWidgetParent(*dummy);
  loom::addWidget(*splitter);
  loom::setNewWidgetParent(nullptr);
  (*splitter)->setSplitSize(TITLE_BAR_HEIGHT, -1);
  loom::resize(nullptr);
}

// Takes a panel off the window and deletes it with its host, title bar and
// splitter (whose two panes the toolkit no longer lists either).
template <typename Panel>
void remove_panel(InputGetterDummy** dummy, A_Splitter** splitter, A_Titlebar** titlebar,
                  Panel** content) {
  if (!*dummy) return;
  (*dummy)->remove();
  delete *titlebar;
  delete *content;
  if (*splitter) {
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
  if (event.type == ALLEGRO_EVENT_MOUSE_BUTTON_DOWN &&
      loom::determineTopLevelOwner(event.mouse.x, event.mouse.y) == dummy) {
    loom::handleEvent(&event);
  }
  // The toolkit's handling may have closed nothing yet (closes are queued),
  // so the panel is still there.
  if (content) content->handle_event(&event);
  return true;
}

}  // namespace

void floating_panel_position(int w, int h, int* x, int* y) {
  const int dw = display ? al_get_display_width(display) : 0;
  const int dh = display ? al_get_display_height(display) : 0;
  *x = dw / 2 - w / 2;
  const int raised = (int)(0.75 * (dh / 2 - h / 2));
  *y = raised < 0 ? 0 : raised;
}

void add_tile_size_getter() {
  if (tileSizeGetterDummy) return;
  tileSizeGetterContent = new TileSizeGetter(font, viewContext.tileSize, apply_tile_size);
  host_panel(tileSizeGetterContent, "Set Tile Size", &tileSizeGetterDummy, &tileSizeGetterSplitter,
             &tileSizeGetterTitlebar);
}

void add_level_size_getter() {
  if (levelSizeGetterDummy) return;
  levelSizeGetterContent = new LevelSizeGetter(font, viewContext.areaSize, new_map_real);
  host_panel(levelSizeGetterContent, "New Map", &levelSizeGetterDummy, &levelSizeGetterSplitter,
             &levelSizeGetterTitlebar);
}

void maybe_remove_input_getters() {
  remove_panel(&tileSizeGetterDummy, &tileSizeGetterSplitter, &tileSizeGetterTitlebar,
               &tileSizeGetterContent);
  remove_panel(&levelSizeGetterDummy, &levelSizeGetterSplitter, &levelSizeGetterTitlebar,
               &levelSizeGetterContent);
}

void new_map() {
  if (levelEditor && levelEditor->getChanged()) {
    const int answer = dialogs::message_box("Warning", "The map has changed!",
                                            "Really create a new map?", ALLEGRO_MESSAGEBOX_YES_NO);
    if (answer != 1) return;
  }
  add_level_size_getter();
}

void new_map_real(int width, int height) {
  if (!levelEditor) return;
  levelEditor->new_level(width, height);
  refresh_after_new_map();
}

void apply_tile_size(int tileSize) {
  viewContext.tileSize = tileSize;
  tile_size_changed();
  if (levelScrollpane) levelScrollpane->scrollBy(-1000000, -1000000);
  if (tileSelector) tileSelector->setSelected(0, 0, 1, 1);
  viewContext.my_tile_size = save_tile_size = viewContext.tileSize;
}

bool input_panel_close_event(const ALLEGRO_EVENT& event) {
  if (event.type != LOOM_EVENT_TYPE || event.user.data1 != loom::LOOM_EVENT_OBJECT) return false;
  void* const named = (void*)event.user.data2;
  if (!named) return false;
  if (named == tileSizeGetterTitlebar || named == tileSizeGetterContent ||
      named == levelSizeGetterTitlebar || named == levelSizeGetterContent) {
    maybe_remove_input_getters();
    return true;
  }
  return false;
}

bool input_panel_takes_event(ALLEGRO_EVENT& event) {
  if (take_event(event, tileSizeGetterDummy, tileSizeGetterContent)) return true;
  return take_event(event, levelSizeGetterDummy, levelSizeGetterContent);
}
