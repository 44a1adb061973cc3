/*
 * Passes the resize on to the palette, if one exists.
 */
#include "shell/render.h"

#include "shell/shell.h"
#include "view/A_Tileselector.h"

void update_palette_scroll_size(const ShellWidgets& widgets) {
  if (widgets.tileSelector) widgets.tileSelector->resizeScrollpane();
}
