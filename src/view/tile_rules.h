// Rules the tools share about the first tile sheet: its grid of tiles and
// which tiles may be painted.
#pragma once

#include <allegro5/allegro.h>

#include <vector>

#include "view/sheets.h"

namespace tile_rules {

// Tile columns and rows of the first sheet; 0, 0 without a sheet or a usable
// tile size.
inline void sheetGrid(int* cols, int* rows) {
  *cols = sheet0TilesPerRow();
  *rows = sheet0TilesPerColumn();
}

// Tile (tx, ty) of `sheet` can be painted: it has an entry in the table of
// fully transparent tiles and is not transparent.
inline bool paintable(int tx, int ty, int sheet) { return blank.paintable(tx, ty, sheet); }

}  // namespace tile_rules
