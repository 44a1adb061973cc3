/*
 * Holds the sheet list and measures sheet 0's grid in whole tiles.
 */
#include "level/sheets.h"

#include "loom/general.h"

std::vector<ALLEGRO_BITMAP*> tileSheets;

namespace {

// Guards both divisions below; 100 pixels at tile size 16 give 6.
bool haveSheet0() { return !tileSheets.empty() && tileSheets[0] && General::tileSize >= 1; }

}  // namespace

int sheet0TilesPerRow() {
  return haveSheet0() ? al_get_bitmap_width(tileSheets[0]) / General::tileSize : 0;
}

int sheet0TilesPerColumn() {
  return haveSheet0() ? al_get_bitmap_height(tileSheets[0]) / General::tileSize : 0;
}
