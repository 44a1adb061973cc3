#include "shell/main_window.h"

#include <cstdio>
#include <memory>

#include "shell/event_loop.h"
#include "shell/menus.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/tilesheets.h"
#include "shell/toolbar_host.h"
#include "ui/loom/general.h"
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

A_Splitter* workAreaSplitter = nullptr;
A_Splitter* mapPaletteSplitter = nullptr;

namespace {

A_Combobox* make_combobox() {
  return new A_Combobox(7, al_map_rgb(0, 216, 255), al_map_rgb(0, 0, 0), al_map_rgb(0, 162, 191));
}

A_Scrollpane* make_scrollpane() {
  A_Scrollpane* pane = new A_Scrollpane(al_map_rgb_f(0.5, 0.5, 0.5), al_map_rgb(204, 204, 204));
  // A click on a track scrolls by one map cell on the screen.
  pane->setTrackStep([] { return viewContext.tileSize * viewContext.scale; });
  return pane;
}

}  // namespace

void apply_margins(bool maximized) {
  if (!buffer1) return;
  const int m = maximized ? 5 : 0;
  buffer1->setSplitSize(m, -1);
  buffer3->setSplitSize(m, -1);
  buffer5->setSplitSize(m, -1);
  buffer2->setSplitSize(-1, m);
  buffer4->setSplitSize(-1, m);
  buffer6->setSplitSize(-1, m);
  // The layout of the last resize was made with the old margins.
  resize = true;
}

void install_shell_services() {
  viewContext.shellServices.setTitle = setTitle;
  viewContext.shellServices.flushInput = [] {
    if (queue) al_flush_event_queue(queue);
  };
  viewContext.shellServices.addToRecent = [](const std::string& path) {
    add_to_recent(path, true, false);
  };
}

void build_main_window() {
  // The margin splitters and the layout splitters.
  buffer1 = new A_Splitter(1);
  buffer2 = new A_Splitter(1);
  buffer3 = new A_Splitter(1);
  buffer4 = new A_Splitter(1);
  buffer5 = new A_Splitter(1);
  buffer6 = new A_Splitter(1);
  A_Splitter* root = new A_Splitter(0);
  workAreaSplitter = new A_Splitter(0);
  mapPaletteSplitter = new A_Splitter(1);
  mapPaletteSplitter->setResizable(true);
  A_Splitter* leftColumn = new A_Splitter(0);
  A_Splitter* rightColumn = new A_Splitter(0);

  viewContext.layerCombo = make_combobox();
  viewContext.layerCombo->set_callback(layer_callback);
  sheetCombo = make_combobox();
  for (int i = 0; i < viewContext.startLayers; i++) {
    char text[20];
    std::snprintf(text, sizeof text, "Layer %d", i);
    viewContext.layerCombo->addValue(text);
  }

  loadTileSheets(tile_load_path);

  levelScrollpane = make_scrollpane();
  tileScrollpane = make_scrollpane();
  // The panes own the palette and the map view; the shell keeps pointers.
  auto palette = std::make_unique<A_Tileselector>(viewContext, tileDrawCallback);
  tileSelector = palette.get();
  tileScrollpane->addScrollable(std::move(palette));
  update_palette_scroll_size();
  auto map = std::make_unique<A_Leveleditor>(viewContext, levelDrawCallback,
                                             viewContext.startLayers, tileSelector);
  levelEditor = map.get();
  levelEditor->setTileSizeListener(tile_size_changed);
  levelScrollpane->addScrollable(std::move(map));
  install_shell_services();
  levelScrollpane->setScrollSize(
      levelEditor->getWidth() * viewContext.tileSize * viewContext.scale,
      levelEditor->getHeight() * viewContext.tileSize * viewContext.scale);

  statusLabel = new A_Label("Status", al_map_rgb(0, 0, 0));
  statusLabel->setStatus(true);
  viewContext.draw_solids.assign((size_t)levelEditor->getNumLayers(), true);
  toolbar = make_toolbar();
  loom::addPostDrawWidget(toolbar);

  // Registration order is drawing order.
  loom::setNewWidgetParent(nullptr);
  loom::addWidget(root);
  root->addToFirstPane(buffer3);
  buffer3->addToFirstPane(new A_Blank(true, false));
  buffer3->addToSecondPane(buffer4);
  buffer4->addToFirstPane(toolbar);
  buffer4->addToSecondPane(new A_Blank(false, false));
  root->addToSecondPane(workAreaSplitter);
  workAreaSplitter->addToSecondPane(buffer5);
  buffer5->addToFirstPane(new A_Blank(true, false));
  buffer5->addToSecondPane(buffer6);
  buffer6->addToFirstPane(statusLabel);
  buffer6->addToSecondPane(new A_Blank(false, false));
  workAreaSplitter->addToFirstPane(buffer1);
  buffer1->addToFirstPane(new A_Blank(true, true));
  buffer1->addToSecondPane(buffer2);
  buffer2->addToFirstPane(mapPaletteSplitter);
  buffer2->addToSecondPane(new A_Blank(false, true));
  mapPaletteSplitter->addToFirstPane(leftColumn);
  mapPaletteSplitter->addToSecondPane(rightColumn);
  leftColumn->addToFirstPane(viewContext.layerCombo);
  leftColumn->addToSecondPane(levelScrollpane);
  rightColumn->addToFirstPane(sheetCombo);
  rightColumn->addToSecondPane(tileScrollpane);

  loom::setFocus(workAreaSplitter);
  apply_margins(window_maximized);
  root->setSplitSize(51, -1);
  workAreaSplitter->setSplitSize(-1, 30);
  leftColumn->setSplitSize(28, -1);
  rightColumn->setSplitSize(28, -1);
  loom::resize(nullptr);
}
