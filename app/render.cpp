/*
 * Derives the palette's scroll size and the solids entry of a layer from the shared shell state.
 */
#include "app/render.h"

#include <algorithm>

#include "app/shell.h"
#include "level/A_Leveleditor.h"
#include "loom/general.h"
#include "widgets/A_Scrollpane.h"

void get_ss(int* w, int* h) {
  // Keeps the divisions off zero. Partial tiles are dropped: 250 pixels at tile size 16 count as
  // 15 tiles, 240 pixels at scale 1.
  const int t = std::max(General::tileSize, 1);
  *w = std::min(al_get_bitmap_width(tileSheets[0]) / t, 256) * t * General::scale;
  *h = std::min(al_get_bitmap_height(tileSheets[0]) / t, 256) * t * General::scale;
}

int get_solids_layer(int layer) {
  return (levelEditor && levelEditor->get_level_type() == LEVEL_TYPE_DUNE) ? layer : 0;
}

void update_palette_scroll_size() {
  // get_ss() reads tileSheets[0] without a check.
  if (tileSheets.empty() || !tileScrollpane) return;
  int w = 0, h = 0;
  get_ss(&w, &h);
  tileScrollpane->setScrollSize(w, h);
}
