// Rules the tools share about the first tile sheet: its grid of tiles and
// which tiles may be painted.
#pragma once

#include <allegro5/allegro.h>

#include <vector>

#include "app/tilesheets.h"
#include "level/sheets.h"

namespace tile_rules {

// Tile columns and rows of the first sheet; 0, 0 without a sheet or a usable
// tile size.
inline void sheetGrid(int* cols, int* rows) {
  *cols = sheet0TilesPerRow();
  *rows = sheet0TilesPerColumn();
}

// Tile (tx, ty) of `sheet` can be painted: it has an entry in the table of
// fully transparent tiles and is not transparent.
inline bool paintable(int tx, int ty, int sheet) {
  if (ty < 0 || (size_t)ty >= blank.size()) return false;
  if (tx < 0 || (size_t)tx >= blank[(size_t)ty].size()) return false;
  const std::vector<bool>& sheets = blank[(size_t)ty][(size_t)tx];
  return sheet >= 0 && (size_t)sheet < sheets.size() && !sheets[(size_t)sheet];
}

}  // namespace tile_rules
