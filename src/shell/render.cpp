#include "shell/render.h"

#include "shell/shell.h"
#include "view/A_Leveleditor.h"
#include "view/A_Tileselector.h"
#include "view/map_painter.h"

int get_solids_layer(int layer) {
  const A_Leveleditor* map = shell().widgets.levelEditor;
  return map ? get_solids_layer(map->document(), layer) : 0;
}

void update_palette_scroll_size(const ShellWidgets& widgets) {
  if (widgets.tileSelector) widgets.tileSelector->resizeScrollpane();
}

void update_palette_scroll_size() { update_palette_scroll_size(shell().widgets); }
