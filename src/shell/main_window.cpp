#include "shell/main_window.h"

#include <cstdio>
#include <memory>

#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/tilesheets.h"
#include "shell/toolbar_host.h"
#include "shell/window_actions.h"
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

namespace {

A_Combobox* make_combobox() {
  return new A_Combobox(7, al_map_rgb(0, 216, 255), al_map_rgb(0, 0, 0), al_map_rgb(0, 162, 191));
}

// The layer drop-down's selection makes that layer current.
void layer_chosen(int index) {
  if (shell().widgets.levelEditor) shell().widgets.levelEditor->setLayer(index);
}

A_Scrollpane* make_scrollpane() {
  return new A_Scrollpane(al_map_rgb_f(0.5, 0.5, 0.5), al_map_rgb(204, 204, 204));
}

}  // namespace

void install_shell_services() {
  shellServices.setTitle = setTitle;
  shellServices.flushInput = [] {
    if (shell().window.queue) al_flush_event_queue(shell().window.queue);
  };
  shellServices.addToRecent = [](const std::string& path) { add_to_recent(path, true, false); };
}

void build_main_window() {
  // The margin splitters and the layout splitters.
  shell().widgets.buffer1 = new A_Splitter(1);
  shell().widgets.buffer2 = new A_Splitter(1);
  shell().widgets.buffer3 = new A_Splitter(1);
  shell().widgets.buffer4 = new A_Splitter(1);
  shell().widgets.buffer5 = new A_Splitter(1);
  shell().widgets.buffer6 = new A_Splitter(1);
  A_Splitter* root = new A_Splitter(0);
  shell().widgets.workAreaSplitter = new A_Splitter(0);
  shell().widgets.mapPaletteSplitter = new A_Splitter(1);
  shell().widgets.mapPaletteSplitter->setResizable(true);
  A_Splitter* leftColumn = new A_Splitter(0);
  A_Splitter* rightColumn = new A_Splitter(0);

  layerCombo = make_combobox();
  layerCombo->set_callback(layer_chosen);
  shell().widgets.sheetCombo = make_combobox();
  for (int i = 0; i < General::startLayers; i++) {
    char text[20];
    std::snprintf(text, sizeof text, "Layer %d", i);
    layerCombo->addValue(text);
  }

  loadTileSheets(shell().sheets.tile_load_path);

  shell().widgets.levelScrollpane = make_scrollpane();
  shell().widgets.tileScrollpane = make_scrollpane();
  // The panes own the palette and the map view; the shell keeps pointers.
  auto palette = std::make_unique<A_Tileselector>(tileDrawCallback);
  shell().widgets.tileSelector = palette.get();
  shell().widgets.tileScrollpane->addScrollable(std::move(palette));
  update_palette_scroll_size();
  auto map = std::make_unique<A_Leveleditor>(levelDrawCallback, General::startLayers,
                                             shell().widgets.tileSelector);
  shell().widgets.levelEditor = map.get();
  shell().widgets.levelEditor->setTileSizeListener(tile_size_changed);
  shell().widgets.levelScrollpane->addScrollable(std::move(map));
  install_shell_services();
  shell().widgets.levelScrollpane->setScrollSize(
      shell().widgets.levelEditor->getWidth() * General::tileSize * General::scale,
      shell().widgets.levelEditor->getHeight() * General::tileSize * General::scale);

  shell().widgets.statusLabel = new A_Label("Status", al_map_rgb(0, 0, 0));
  shell().widgets.statusLabel->setStatus(true);
  draw_solids.assign((size_t)shell().widgets.levelEditor->getNumLayers(), true);
  shell().widgets.toolbar = make_toolbar();
  loom::addPostDrawWidget(shell().widgets.toolbar);

  // Registration order is drawing order.
  loom::setNewWidgetParent(nullptr);
  loom::addWidget(root);
  root->addToFirstPane(shell().widgets.buffer3);
  shell().widgets.buffer3->addToFirstPane(new A_Blank(true, false));
  shell().widgets.buffer3->addToSecondPane(shell().widgets.buffer4);
  shell().widgets.buffer4->addToFirstPane(shell().widgets.toolbar);
  shell().widgets.buffer4->addToSecondPane(new A_Blank(false, false));
  root->addToSecondPane(shell().widgets.workAreaSplitter);
  shell().widgets.workAreaSplitter->addToSecondPane(shell().widgets.buffer5);
  shell().widgets.buffer5->addToFirstPane(new A_Blank(true, false));
  shell().widgets.buffer5->addToSecondPane(shell().widgets.buffer6);
  shell().widgets.buffer6->addToFirstPane(shell().widgets.statusLabel);
  shell().widgets.buffer6->addToSecondPane(new A_Blank(false, false));
  shell().widgets.workAreaSplitter->addToFirstPane(shell().widgets.buffer1);
  shell().widgets.buffer1->addToFirstPane(new A_Blank(true, true));
  shell().widgets.buffer1->addToSecondPane(shell().widgets.buffer2);
  shell().widgets.buffer2->addToFirstPane(shell().widgets.mapPaletteSplitter);
  shell().widgets.buffer2->addToSecondPane(new A_Blank(false, true));
  shell().widgets.mapPaletteSplitter->addToFirstPane(leftColumn);
  shell().widgets.mapPaletteSplitter->addToSecondPane(rightColumn);
  leftColumn->addToFirstPane(layerCombo);
  leftColumn->addToSecondPane(shell().widgets.levelScrollpane);
  rightColumn->addToFirstPane(shell().widgets.sheetCombo);
  rightColumn->addToSecondPane(shell().widgets.tileScrollpane);

  loom::setFocus(shell().widgets.workAreaSplitter);
  apply_margins(shell().window.window_maximized);
  root->setSplitSize(51, -1);
  shell().widgets.workAreaSplitter->setSplitSize(-1, 30);
  leftColumn->setSplitSize(28, -1);
  rightColumn->setSplitSize(28, -1);
  loom::resize(nullptr);
}
