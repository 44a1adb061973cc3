/*
 * Builds the editor's widget tree and connects it to the shell state. The widgets are created
 * first, in dependency order: the drop-downs, the sheets, the palette that uses the sheet
 * drop-down, then the map view that uses the palette. They are then nested under one root
 * splitter, and sizes are set before the final layout pass. The callbacks hold references into the
 * shell state, so it must stay in place while the widgets live.
 */
#include "shell/main_window.h"

#include <memory>

#include "map/map_data.h"
#include "shell/file_commands.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/tilesheets.h"
#include "shell/toolbar_host.h"
#include "shell/window_actions.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/A_Blank.h"
#include "ui/widgets/A_Canvas.h"
#include "ui/widgets/A_Combobox.h"
#include "ui/widgets/A_Label.h"
#include "ui/widgets/A_Scrollpane.h"
#include "ui/widgets/A_Splitter.h"
#include "ui/widgets/A_Toolbar.h"
#include "view/A_Leveleditor.h"
#include "view/A_Tileselector.h"
#include "view/shell_services.h"

namespace {

A_Combobox* make_combobox() {
  return new A_Combobox(7, al_map_rgb(0, 216, 255), al_map_rgb(0, 0, 0), al_map_rgb(0, 162, 191));
}

// The step is computed at each click through the captured reference, so it follows later changes
// of tile size and scale: 16-pixel tiles at scale 2 give 32. `view` must therefore outlive the
// pane.
A_Scrollpane* make_scrollpane(const ViewContext& view) {
  A_Scrollpane* pane = new A_Scrollpane(al_map_rgb_f(0.5, 0.5, 0.5), al_map_rgb(204, 204, 204));
  // A click on a track scrolls by one map cell on the screen.
  pane->setTrackStep([&view] { return view.tileSize() * view.scale; });
  return pane;
}

}  // namespace

// The map view reaches the shell through these callbacks instead of calling it directly.
void install_shell_services(Shell& state) {
  ShellServices& services = state.view.shellServices;
  services.setTitle = [&state] { setTitle(state); };
  services.flushInput = [&state] {
    if (state.window.queue) al_flush_event_queue(state.window.queue);
  };
  services.addToRecent = [&state](const std::string& path) {
    add_to_recent(state, path, true, false);
  };
  services.save = [&state](bool saveAs) { save(state, saveAs); };
  // This is an empty path, not a null pointer; getLoadSavePath gets an empty start from either.
  services.mapReset = [&state] { state.files.loadSavePath.reset(al_create_path(nullptr)); };
}

void build_main_window(Shell& state) {
  // Buffers are used in pairs: the odd one holds a blank and the even one, which holds the content
  // and the opposite blank. Pairs 1 and 2, 3 and 4, 5 and 6 frame the map and palette, the tool
  // bar and the status line.
  ShellWidgets& w = state.widgets;
  // The margin splitters and the layout splitters.
  w.buffer1 = new A_Splitter(1);
  w.buffer2 = new A_Splitter(1);
  w.buffer3 = new A_Splitter(1);
  w.buffer4 = new A_Splitter(1);
  w.buffer5 = new A_Splitter(1);
  w.buffer6 = new A_Splitter(1);
  A_Splitter* root = new A_Splitter(0);
  w.workAreaSplitter = new A_Splitter(0);
  w.mapPaletteSplitter = new A_Splitter(1);
  w.mapPaletteSplitter->setResizable(true);
  A_Splitter* leftColumn = new A_Splitter(0);
  A_Splitter* rightColumn = new A_Splitter(0);

  state.view.layerCombo = make_combobox();
  // The layer drop-down's selection makes that layer current.
  state.view.layerCombo->set_callback([&w](int index) {
    // The callback is installed before the map view is created, hence the null test.
    if (w.levelEditor) w.levelEditor->document().setLayer(index);
  });
  w.sheetCombo = make_combobox();
  // Entries are added in layer order because the callback passes the entry's index on as the layer
  // number.
  for (int i = 0; i < state.view.documentSettings.startLayers; i++)
    state.view.layerCombo->addValue(formats::layerTitle(formats::LayerInfo(), i));

  serve_map_images(state);
  loadTileSheets(state, state.sheets.tile_load_path);

  w.levelScrollpane = make_scrollpane(state.view);
  w.tileScrollpane = make_scrollpane(state.view);
  // The panes own the palette and the map view; the shell keeps pointers.
  auto palette = std::make_unique<A_Tileselector>(state.view, w.sheetCombo);
  // The plain pointer is taken before the move, which leaves `palette` empty.
  w.tileSelector = palette.get();
  w.tileScrollpane->addScrollable(std::move(palette));
  // Needs w.tileSelector and its pane, so it comes after both are set.
  update_palette_scroll_size(w);
  auto map = std::make_unique<A_Leveleditor>(state.view, w.tileSelector);
  // The markers are set while `map` still owns the view; the move below hands it to the scroll
  // pane.
  map->painter().setMarkers(MarkerArt{state.art.solid_bmp, state.art.moved_tile_bmp});
  w.levelEditor = map.get();
  w.levelEditor->setTileSizeListener([&state] { tile_size_changed(state); });
  w.levelScrollpane->addScrollable(std::move(map));
  install_shell_services(state);
  // The scroll size is in screen pixels: 100 cells of 16 pixels at scale 2 make 3200.
  w.levelScrollpane->setScrollSize(
      w.levelEditor->document().getWidth() * state.view.tileSize() * state.view.scale,
      w.levelEditor->document().getHeight() * state.view.tileSize() * state.view.scale);

  w.statusLabel = new A_Label("Status", al_map_rgb(0, 0, 0));
  w.statusLabel->setStatus(true);
  w.toolbar = make_toolbar(state);
  // The tool bar is registered for drawing after the other widgets as well as being placed in the
  // tree below.
  loom::addPostDrawWidget(w.toolbar);

  // Registration order is drawing order.
  loom::setNewWidgetParent(nullptr);
  // Just the root is added here; the remaining widgets join the tree through the panes of their
  // splitters.
  loom::addWidget(root);
  root->addToFirstPane(w.buffer3);
  w.buffer3->addToFirstPane(new A_Blank(true, false));
  w.buffer3->addToSecondPane(w.buffer4);
  w.buffer4->addToFirstPane(w.toolbar);
  w.buffer4->addToSecondPane(new A_Blank(false, false));
  root->addToSecondPane(w.workAreaSplitter);
  w.workAreaSplitter->addToSecondPane(w.buffer5);
  w.buffer5->addToFirstPane(new A_Blank(true, false));
  w.buffer5->addToSecondPane(w.buffer6);
  w.buffer6->addToFirstPane(w.statusLabel);
  w.buffer6->addToSecondPane(new A_Blank(false, false));
  w.workAreaSplitter->addToFirstPane(w.buffer1);
  w.buffer1->addToFirstPane(new A_Blank(true, true));
  w.buffer1->addToSecondPane(w.buffer2);
  w.buffer2->addToFirstPane(w.mapPaletteSplitter);
  w.buffer2->addToSecondPane(new A_Blank(false, true));
  w.mapPaletteSplitter->addToFirstPane(leftColumn);
  w.mapPaletteSplitter->addToSecondPane(rightColumn);
  leftColumn->addToFirstPane(state.view.layerCombo);
  leftColumn->addToSecondPane(w.levelScrollpane);
  rightColumn->addToFirstPane(w.sheetCombo);
  rightColumn->addToSecondPane(w.tileScrollpane);

  loom::setFocus(w.workAreaSplitter);
  apply_margins(state, state.window.window_maximized);
  // Each call fixes one pane and passes -1 for the other: 51 for the tool bar's row, 30 for the
  // status line's, and the same 28 for both drop-downs so that the map and palette panes start
  // level.
  root->setSplitSize(51, -1);
  w.workAreaSplitter->setSplitSize(-1, 30);
  leftColumn->setSplitSize(28, -1);
  rightColumn->setSplitSize(28, -1);
  // Comes last so that the layout uses the complete tree and the sizes set above.
  loom::resize(nullptr);
}
